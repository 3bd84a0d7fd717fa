/*
 * Implements Dialog on top of the raw dialog API. StaticProc links the object to its window on
 * WM_INITDIALOG through DWLP_USER, and Route then turns each message into the virtual handlers.
 * DoModal creates the window with the modeless API, disables the owner and runs
 * MessageLoop::RunUntil until EndDialog sets endRequested_, then destroys the window. A modeless
 * dialog is registered with the message loop, and EndDialog destroys it at once. Detach clears
 * DWLP_USER and unregisters the window before each DestroyWindow call, so messages sent during
 * destruction reach no object.
 */
#include "dialog_win.h"

#include <vector>

#include "data_exchange_win.h"
#include "message_loop_win.h"

namespace ui {
namespace {

// Null until SetResourceInstance; until then the executable's own module is used.
HINSTANCE g_resourceInstance = nullptr;

// Messages whose result a dialog procedure returns directly instead of through
// DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

Dialog::Dialog(int templateId, HWND parent) : parent_(parent), templateId_(templateId) {}

Dialog::~Dialog() {
    // Detaching first makes messages sent during destruction find no object, since the derived
    // parts are already gone.
    if (hwnd_) {
        HWND hwnd = hwnd_;
        Detach();
        ::DestroyWindow(hwnd);
    }
}

HINSTANCE Dialog::ResourceInstance() {
    return g_resourceInstance ? g_resourceInstance : GetModuleHandleA(nullptr);
}

void Dialog::SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

void Dialog::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
}

void Dialog::Detach() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
        MessageLoop::RemoveModeless(hwnd_);
    }
    hwnd_ = nullptr;
}

INT_PTR Dialog::DoModal() {
    modal_ = true;
    endRequested_ = false;
    // IDCANCEL remains the result when the loop ends without EndDialog, on WM_QUIT or a GetMessage
    // error.
    result_ = IDCANCEL;
    HWND owner = parent_;
    HWND dialog = CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(templateId_), owner,
                                     StaticProc, reinterpret_cast<LPARAM>(this));
    if (!dialog) {
        modal_ = false;
        // -1 means the template could not be made into a window.
        return -1;
    }
    // A handler of WM_INITDIALOG may already have ended the dialog.
    if (!endRequested_) {
        // The owner is enabled again only if it was enabled before. This happens before the dialog
        // is destroyed, and it is activated again so the activation returns to it.
        const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
        if (ownerWasEnabled) EnableWindow(owner, FALSE);
        ShowWindow(dialog, SW_SHOW);
        MessageLoop::RunUntil(*this, [this] { return endRequested_; });
        if (ownerWasEnabled) {
            EnableWindow(owner, TRUE);
            SetActiveWindow(owner);
        }
    }
    // hwnd_ may already be null if a handler destroyed the window.
    if (hwnd_) {
        HWND window = hwnd_;
        Detach();
        ::DestroyWindow(window);
    }
    modal_ = false;
    return result_;
}

bool Dialog::CreateModeless(HWND parent) {
    // A second call while the window exists creates nothing and reports success.
    if (hwnd_) return true;
    parent_ = parent;
    modal_ = false;
    HWND dialog = CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(templateId_), parent,
                                     StaticProc, reinterpret_cast<LPARAM>(this));
    if (!dialog) return false;
    // With no filter given, the loop offers this dialog's messages to IsDialogMessageA.
    MessageLoop::AddModeless(dialog);
    return true;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    endRequested_ = true;
    // The modal loop looks at the request after each message: make sure one
    // comes, also when this runs for a message sent from another thread.
    if (modal_ && hwnd_) PostMessageA(hwnd_, WM_NULL, 0, 0);
    // A modeless dialog goes away at once, and Detach removes it from the loop's list.
    if (!modal_) DestroyWindow();
}

void Dialog::DestroyWindow() {
    if (!hwnd_) return;
    HWND window = hwnd_;
    Detach();
    ::DestroyWindow(window);
}

void Dialog::SetItemText(int id, const std::string& text) const {
    SetDlgItemTextA(hwnd_, id, text.c_str());
}

std::string Dialog::ItemText(int id) const {
    HWND item = Item(id);
    if (!item) return {};
    // The extra byte is for the terminating null that GetWindowTextA writes. The resize keeps only
    // the characters copied, and nothing if it copied none.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    const int length = GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.failed();
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // On a validation failure the dialog stays open, with the focus on the rejected control.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::OnCommand(int, int, HWND) { return false; }

std::optional<LRESULT> Dialog::OnMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }

bool Dialog::PreTranslateMessage(MSG&) { return false; }

INT_PTR Dialog::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    // Returned directly: TRUE lets the system set the focus.
    if (message == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        if (OnCommand(id, code, control)) return TRUE;
        // Commands without a control handle, such as menus and accelerators, reach OnOK and
        // OnCancel whatever their notification code.
        if (code == BN_CLICKED || control == nullptr) {
            if (id == IDOK) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
        }
        return FALSE;
    }
    std::optional<LRESULT> result = OnMessage(message, wParam, lParam);
    // FALSE leaves the message to the dialog manager's default handling.
    if (!result) return FALSE;
    // These messages return their value as the procedure's result. For all others it goes into
    // DWLP_MSGRESULT and the procedure returns TRUE.
    if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(*result);
    if (hwnd_) SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, static_cast<LONG_PTR>(*result));
    return TRUE;
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* self = nullptr;
    // lParam is the this pointer passed to CreateDialogParamA. Messages that come before
    // WM_INITDIALOG find DWLP_USER still zero and get FALSE.
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        if (self) self->Attach(hwnd);
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;
    return self->Route(message, wParam, lParam);
}

}  // namespace ui
