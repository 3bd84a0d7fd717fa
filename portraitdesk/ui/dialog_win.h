// The dialog base class that stands where an application framework would: a
// dialog built from a resource template whose messages are routed to virtual
// handler methods, shown modally (with our own loop, so PreTranslateMessage sees
// every keystroke) or modelessly. One static procedure stores `this` when the
// dialog is created and forwards every message to the object; the destructor
// clears that link before the window goes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace ui {

class DataExchange;

class Dialog {
public:
    explicit Dialog(int templateId, HWND parent = nullptr);
    virtual ~Dialog();

    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog modally; returns the value passed to EndDialog.
    INT_PTR DoModal();
    // Creates the dialog modelessly and registers it with the message loop.
    bool CreateModeless(HWND parent = nullptr);
    void EndDialog(INT_PTR result);
    void DestroyWindow();

    HWND hwnd() const { return hwnd_; }
    int templateId() const { return templateId_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    void SetItemText(int id, const std::string& text) const;
    std::string ItemText(int id) const;

    // Moves data between the controls and the members bound in DoDataExchange:
    // saveAndValidate true reads the controls, false fills them. Returns false
    // when a control holds a value that does not validate (the user was told).
    bool UpdateData(bool saveAndValidate = true);

    // The module whose resources hold the dialog templates.
    static HINSTANCE ResourceInstance();
    static void SetResourceInstance(HINSTANCE instance);

protected:
    // Framework handlers, as a dialog application would override them.
    virtual bool OnInitDialog();  // true: the system sets the focus
    virtual void DoDataExchange(DataExchange&) {}
    virtual void OnOK();          // Enter or the OK button: take the data, end with IDOK
    virtual void OnCancel();      // Escape or Cancel: end with IDCANCEL
    // BN_CLICKED, EN_CHANGE and the other control notifications; true if handled.
    virtual bool OnCommand(int id, int notifyCode, HWND control);
    // Every other message; a value means handled (and is the message's result).
    virtual std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by the modal loop for every message meant for this dialog or one of
    // its controls before it is dispatched; true swallows the message.
    virtual bool PreTranslateMessage(MSG& message);

    // Routes one message; used by the static procedures of dialogs and pages.
    INT_PTR Route(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd);
    void Detach();

    HWND parent_;

private:
    static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend class MessageLoop;

    int templateId_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
    bool endRequested_ = false;
    INT_PTR result_ = 0;
};

}  // namespace ui
