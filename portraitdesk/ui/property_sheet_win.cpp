#include "property_sheet_win.h"

#include <commctrl.h>
#include <prsht.h>

#include "message_loop_win.h"

namespace ui {
namespace {
const char kSheetProperty[] = "ui.SheetDialog";
}

void SheetPage::SetModified(bool modified) {
    HWND sheet = GetParent(hwnd());
    if (!sheet) return;
    SendMessageA(sheet, modified ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd()),
                 0);
}

INT_PTR SheetPage::RouteNotify(NMHDR& header) {
    LRESULT result = 0;
    switch (header.code) {
        case PSN_SETACTIVE:
            result = OnSetActive() ? 0 : -1;
            break;
        case PSN_KILLACTIVE:
            result = OnKillActive() ? FALSE : TRUE;
            break;
        case PSN_APPLY:
            result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            break;
        case PSN_RESET:
            OnReset();
            break;
        default:
            return Route(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    SetWindowLongPtrA(hwnd(), DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK SheetPage::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SheetPage* self = nullptr;
    if (message == WM_INITDIALOG) {
        auto* sheetPage = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
        self = reinterpret_cast<SheetPage*>(sheetPage->lParam);
        if (self) self->Attach(hwnd);
    } else {
        self = reinterpret_cast<SheetPage*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == GetParent(hwnd)) return self->RouteNotify(*header);
    }
    if (message == WM_DESTROY) {
        const INT_PTR result = self->Route(message, wParam, lParam);
        self->Detach();
        return result;
    }
    return self->Route(message, wParam, lParam);
}

SheetDialog::~SheetDialog() {
    destroyed_ = nullptr;  // the owner is going too
    DestroyWindow();
}

void SheetDialog::DestroyWindow() {
    if (!hwnd_) return;
    MessageLoop::RemoveModeless(hwnd_);
    ::DestroyWindow(hwnd_);
}

std::vector<PROPSHEETPAGEA> SheetDialog::BuildPages() {
    std::vector<PROPSHEETPAGEA> sheetPages;
    for (SheetPage* page : pages_) {
        PROPSHEETPAGEA sheetPage = {};
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.dwFlags = PSP_DEFAULT;
        sheetPage.hInstance = Dialog::ResourceInstance();
        sheetPage.pszTemplate = MAKEINTRESOURCEA(page->templateId());
        sheetPage.pfnDlgProc = SheetPage::PageProc;
        sheetPage.lParam = reinterpret_cast<LPARAM>(page);
        sheetPages.push_back(sheetPage);
    }
    return sheetPages;
}

INT_PTR SheetDialog::DoModal(HWND parent) {
    std::vector<PROPSHEETPAGEA> sheetPages = BuildPages();
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = parent;
    header.hInstance = Dialog::ResourceInstance();
    header.pszCaption = title_.c_str();
    header.nPages = static_cast<UINT>(sheetPages.size());
    header.ppsp = sheetPages.data();
    const INT_PTR result = PropertySheetA(&header);
    return result > 0 ? IDOK : IDCANCEL;
}

bool SheetDialog::Create(HWND parent) {
    if (hwnd_) return true;
    std::vector<PROPSHEETPAGEA> sheetPages = BuildPages();
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
    header.hwndParent = parent;
    header.hInstance = Dialog::ResourceInstance();
    header.pszCaption = title_.c_str();
    header.nPages = static_cast<UINT>(sheetPages.size());
    header.ppsp = sheetPages.data();
    hwnd_ = reinterpret_cast<HWND>(PropertySheetA(&header));
    if (!hwnd_ || hwnd_ == reinterpret_cast<HWND>(-1)) {
        hwnd_ = nullptr;
        return false;
    }
    ShowWindow(hwnd_, SW_HIDE);
    SetPropA(hwnd_, kSheetProperty, this);
    originalProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetSubclassProc)));
    MessageLoop::AddModeless(hwnd_, [this](MSG& message) {
        const bool handled = PropSheet_IsDialogMessage(hwnd_, &message) != FALSE;
        CloseAfterButton();
        return handled;
    });
    return true;
}

// A modeless sheet reports OK and Cancel by dropping its current page; we hide
// the sheet then, or destroy it when its owner asked for that.
void SheetDialog::CloseAfterButton() {
    if (hwnd_ && PropSheet_GetCurrentPageHwnd(hwnd_) == nullptr) {
        if (destroyOnClose_) {
            DestroyWindow();
            return;
        }
        ShowWindow(hwnd_, SW_HIDE);
        // Re-select the first page so that the sheet is usable again.
        PropSheet_SetCurSel(hwnd_, nullptr, 0);
    }
}

LRESULT CALLBACK SheetDialog::SheetSubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* self = static_cast<SheetDialog*>(GetPropA(hwnd, kSheetProperty));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        PropSheet_PressButton(hwnd, PSBTN_CANCEL);
        self->CloseAfterButton();
        return 0;
    }
    const LRESULT result = CallWindowProcA(self->originalProc_, hwnd, message, wParam, lParam);
    if (message == WM_COMMAND) self->CloseAfterButton();
    if (message == WM_NCDESTROY) {
        RemovePropA(hwnd, kSheetProperty);
        MessageLoop::RemoveModeless(hwnd);
        self->hwnd_ = nullptr;
        if (self->destroyed_) self->destroyed_();
    }
    return result;
}

void SheetDialog::Show(bool visible) {
    if (!hwnd_) return;
    ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
    if (visible) SetForegroundWindow(hwnd_);
}

bool SheetDialog::IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void SheetDialog::SetActivePage(int index) {
    if (hwnd_) PropSheet_SetCurSel(hwnd_, nullptr, index);
}

}  // namespace ui
