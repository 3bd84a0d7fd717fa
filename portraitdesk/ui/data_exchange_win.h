// Data exchange between a dialog's controls and its members. A dialog lists its
// bindings once, in DoDataExchange; UpdateData(false) fills the controls,
// UpdateData(true) reads them back and validates. A value that does not
// validate tells the user, puts the focus on the control and fails the exchange
// (the members read so far keep their new values).
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace ui {

class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

    bool saving() const { return saveAndValidate_; }
    bool failed() const { return failed_; }
    Dialog& dialog() { return dialog_; }

    // Reports a control whose text does not validate; later bindings are skipped.
    void Fail(int controlId, const std::string& message);

private:
    Dialog& dialog_;
    bool saveAndValidate_;
    bool failed_ = false;
};

// An edit or static control and a text member.
void ExchangeText(DataExchange& dx, int controlId, std::string& value);
// An edit control and an integer member ("Please enter an integer." when the
// text is not one).
void ExchangeText(DataExchange& dx, int controlId, int32_t& value);
// The window handle of a control (the member stands for the control itself).
void ExchangeControl(DataExchange& dx, int controlId, HWND& control);
// A check box and 0/1 (2 for indeterminate).
void ExchangeCheck(DataExchange& dx, int controlId, int32_t& value);
// A group of radio buttons starting at firstId (the button with WS_GROUP) and the
// index of the checked one, -1 when none is checked.
void ExchangeRadio(DataExchange& dx, int firstId, int32_t& value);
// The same for a group given by its buttons' ids, in index order: for dialogs
// whose layout changes the Z order, which the walk above follows.
void ExchangeRadio(DataExchange& dx, std::initializer_list<int> buttonIds, int32_t& value);
// A trackbar and its position.
void ExchangeSlider(DataExchange& dx, int controlId, int32_t& value);

// An edit control and an integer member that must lie in minimum..maximum.
// The member changes only when the text is such an integer: otherwise "Please
// enter an integer." or, for any integer outside the range however long,
// "Enter an integer between MIN and MAX.", and the member keeps the last value
// accepted.
void ExchangeText(DataExchange& dx, int controlId, int32_t& value, int32_t minimum,
                  int32_t maximum);

// Range check after reading an integer: "Enter an integer between MIN and MAX."
void ValidateRange(DataExchange& dx, int controlId, int32_t value, int32_t minimum,
                   int32_t maximum);

}  // namespace ui
