#include "property_sheet_win.h"

#include <commctrl.h>
#include <prsht.h>

#include "message_loop_win.h"

namespace ui {
namespace {
const char kSheetProperty[] = "ui.SheetDialog";
// The sheet's own buttons: OK, Cancel, "Apply Now" and Help.
constexpr int kSheetButtons[] = {IDOK, IDCANCEL, 0x3021, IDHELP};
}  // namespace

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
    RemoveButtonRow();
    SetPropA(hwnd_, kSheetProperty, this);
    originalProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetSubclassProc)));
    MessageLoop::AddModeless(hwnd_, [this](MSG& message) {
        const bool handled = PropSheet_IsDialogMessage(hwnd_, &message) != FALSE;
        CloseAfterButton();
        return handled;
    });
    return true;
}

// The buttons are hidden and disabled, and the sheet ends as far below its
// tab control as the tab control stands from its left edge.
void SheetDialog::RemoveButtonRow() {
    for (int id : kSheetButtons) {
        if (HWND button = GetDlgItem(hwnd_, id)) {
            ShowWindow(button, SW_HIDE);
            EnableWindow(button, FALSE);
        }
    }
    HWND tab = PropSheet_GetTabControl(hwnd_);
    if (!tab) return;
    RECT tabRect = {};
    GetWindowRect(tab, &tabRect);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&tabRect), 2);
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const LONG removed = client.bottom - (tabRect.bottom + tabRect.left);
    if (removed <= 0) return;
    RECT window = {};
    GetWindowRect(hwnd_, &window);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - removed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SheetDialog::Close() {
    if (!hwnd_) return;
    // Pages that were never shown have no window and nothing to close.
    for (SheetPage* page : pages_) {
        if (page->hwnd()) SendMessageA(page->hwnd(), WM_CLOSE, 0, 0);
    }
    if (destroyOnClose_) {
        DestroyWindow();
        return;
    }
    ShowWindow(hwnd_, SW_HIDE);
    PropSheet_SetCurSel(hwnd_, nullptr, 0);
}

// A sheet that ended itself (it drops its current page) is closed as by its
// close box.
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
        self->Close();
        return 0;
    }
    // Esc (IDCANCEL from the dialog manager) closes like the close box; Enter
    // (IDOK) has no button to press. The pages' controls notify their pages,
    // so these ids reach the sheet only from the keyboard.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
        if (LOWORD(wParam) == IDCANCEL) self->Close();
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
