/*
 * Implements the binding functions a dialog calls from DoDataExchange. All of them except
 * ExchangeControl return at once once dx.failed() is set, so the bindings after the first failure
 * do nothing. dx.saving() sets the direction: true copies control to member, false member to
 * control. Fail is the only place a failure is recorded.
 */
#include "data_exchange_win.h"

#include <commctrl.h>

#include <cstdio>

#include "dialog_win.h"
#include "integer_entry.h"

namespace ui {
namespace {

// The 96 bytes hold the sentence even with both bounds at their longest, 11 characters each.
std::string RangeMessage(int32_t minimum, int32_t maximum) {
    char message[96];
    std::snprintf(message, sizeof message, "Enter an integer between %d and %d.",
                  static_cast<int>(minimum), static_cast<int>(maximum));
    return message;
}

}  // namespace

void DataExchange::Fail(int controlId, const std::string& message) {
    // Only the first failure is reported, so the user sees a single message box.
    if (failed_) return;
    failed_ = true;
    // A null caption makes the system show its default "Error" title.
    MessageBoxA(dialog_.hwnd(), message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    HWND control = dialog_.Item(controlId);
    if (control) {
        SetFocus(control);
        // Selecting all the text (0 to -1) lets the next keystrokes replace the rejected entry.
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
}

void ExchangeText(DataExchange& dx, int controlId, std::string& value) {
    if (dx.failed()) return;
    if (dx.saving()) {
        value = dx.dialog().ItemText(controlId);
    } else {
        dx.dialog().SetItemText(controlId, value);
    }
}

void ExchangeText(DataExchange& dx, int controlId, int32_t& value) {
    if (dx.failed()) return;
    if (!dx.saving()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        dx.dialog().SetItemText(controlId, text);
        return;
    }
    const IntegerEntry entry =
        ReadIntegerEntry(dx.dialog().ItemText(controlId), INT32_MIN, INT32_MAX);
    // Over the full 32-bit range, OutOfRange only comes from an integer beyond 32 bits, such as
    // 99999999999. It gets the same message as text that is no integer, and value is left
    // unchanged.
    if (entry.status != IntegerEntryStatus::Accepted) {
        dx.Fail(controlId, "Please enter an integer.");
        return;
    }
    value = entry.value;
}

void ExchangeText(DataExchange& dx, int controlId, int32_t& value, int32_t minimum,
                  int32_t maximum) {
    if (dx.failed()) return;
    if (!dx.saving()) {
        // Filling ignores the range: a member outside it is shown as it is.
        ExchangeText(dx, controlId, value);
        return;
    }
    // Example with range 1..10: " 12 " gives "Enter an integer between 1 and 10.", "abc" or an
    // empty field gives "Please enter an integer.", and "7" stores 7.
    const IntegerEntry entry = ReadIntegerEntry(dx.dialog().ItemText(controlId), minimum, maximum);
    switch (entry.status) {
        case IntegerEntryStatus::Accepted:
            value = entry.value;
            break;
        case IntegerEntryStatus::OutOfRange:
            dx.Fail(controlId, RangeMessage(minimum, maximum));
            break;
        case IntegerEntryStatus::NotAnInteger:
            dx.Fail(controlId, "Please enter an integer.");
            break;
    }
}

void ExchangeControl(DataExchange& dx, int controlId, HWND& control) {
    // Works in both directions and even after a failure. A handle already set is never replaced.
    if (!control) control = dx.dialog().Item(controlId);
}

void ExchangeCheck(DataExchange& dx, int controlId, int32_t& value) {
    if (dx.failed()) return;
    HWND box = dx.dialog().Item(controlId);
    if (!box) return;
    if (dx.saving()) {
        // BM_GETCHECK yields 0, 1 or 2, stored as it is.
        value = static_cast<int32_t>(SendMessageA(box, BM_GETCHECK, 0, 0));
    } else {
        SendMessageA(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void ExchangeRadio(DataExchange& dx, int firstId, int32_t& value) {
    if (dx.failed()) return;
    HWND button = dx.dialog().Item(firstId);
    if (!button) return;
    // The value stays -1 if no radio button in the group is checked.
    if (dx.saving()) value = -1;
    // Walk the group: from the first button until the next control with WS_GROUP.
    int index = 0;
    // A do-while, so the first button's own WS_GROUP does not end the walk. Controls in the group
    // that are not radio buttons are skipped without taking an index.
    do {
        char className[16] = {};
        GetClassNameA(button, className, sizeof className);
        const LONG style = GetWindowLongA(button, GWL_STYLE);
        const LONG kind = style & BS_TYPEMASK;
        const bool isRadio = lstrcmpiA(className, "Button") == 0 &&
                             (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
        if (isRadio) {
            if (dx.saving()) {
                if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
            } else {
                SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        // The walk also ends at the last sibling, when GetWindow returns null.
        button = GetWindow(button, GW_HWNDNEXT);
    } while (button && !(GetWindowLongA(button, GWL_STYLE) & WS_GROUP));
}

void ExchangeRadio(DataExchange& dx, std::initializer_list<int> buttonIds, int32_t& value) {
    if (dx.failed()) return;
    if (dx.saving()) value = -1;
    int32_t index = 0;
    // The index advances for missing ids too, so it follows list positions. Example: with ids {A,
    // B, C}, B missing and C checked, value becomes 2.
    for (int id : buttonIds) {
        HWND button = dx.dialog().Item(id);
        if (dx.saving()) {
            if (button && SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else if (button) {
            SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void ExchangeSlider(DataExchange& dx, int controlId, int32_t& value) {
    if (dx.failed()) return;
    HWND slider = dx.dialog().Item(controlId);
    if (!slider) return;
    if (dx.saving()) {
        value = static_cast<int32_t>(SendMessageA(slider, TBM_GETPOS, 0, 0));
    } else {
        // TRUE makes the trackbar redraw at the new position.
        SendMessageA(slider, TBM_SETPOS, TRUE, value);
    }
}

void ValidateRange(DataExchange& dx, int controlId, int32_t value, int32_t minimum,
                   int32_t maximum) {
    // Only checks when reading back; filling the controls never fails.
    if (dx.failed() || !dx.saving()) return;
    if (value < minimum || value > maximum) dx.Fail(controlId, RangeMessage(minimum, maximum));
}

}  // namespace ui
