/*
 * Builds the Adjust sheet's five pages each time its window is opened and takes them out again
 * when the window goes, and gives the password prompt its text exchange and initial focus.
 * ReleasePages is reached from both the close callback and the destructor; once pages_ is empty
 * its loop does nothing, so the second call removes nothing.
 */
#include "portraitdesk/dialogs/adjust_sheet_win.h"

#include "portraitdesk/dialogs/crop_page_win.h"
#include "portraitdesk/dialogs/photo_check_page_win.h"
#include "portraitdesk/dialogs/settings_page_rules.h"
#include "portraitdesk/dialogs/settings_pages_win.h"
#include "portraitdesk/res/settings_pages_ids.h"
#include "portraitdesk/ui/data_exchange_win.h"

namespace pd {

CMyPropSheet::CMyPropSheet(SettingsPagesHost& host) : ui::SheetDialog("Adjust"), host_(host) {
    // The close callback empties pages_, so the next open builds a fresh set.
    DestroyOnClose([this] { ReleasePages(); });
}

CMyPropSheet::~CMyPropSheet() {
    // The window first, while the pages it shows still exist.
    DestroyWindow();
    ReleasePages();
}

// Each page leaves the sheet before its unique_ptr deletes it, starting with the last one added.
void CMyPropSheet::ReleasePages() {
    while (!pages_.empty()) {
        RemoveLastPage();
        pages_.pop_back();
    }
}

void CMyPropSheet::OpenOrBringToTop() {
    if (!hwnd()) {
        pages_.push_back(std::make_unique<CPropAdjust>(host_));
        pages_.push_back(std::make_unique<CPropAdvanced>(host_));
        pages_.push_back(std::make_unique<CCaptureType>(host_));
        pages_.push_back(std::make_unique<CPropPageCrop>(host_));
        pages_.push_back(std::make_unique<CPhotoCheckPage>(host_));
        for (auto& page : pages_) AddPage(*page);
        // A failed Create releases the pages just added, so the next call starts from an empty
        // list.
        if (!Create(nullptr)) {
            ReleasePages();
            return;
        }
        HWND mainWindow = host_.MainWindow();
        RECT main = {};
        RECT sheet = {};
        GetWindowRect(mainWindow, &main);
        GetWindowRect(hwnd(), &sheet);
        const SheetPlacement placement =
            PlaceSheetLeftOf(main.left, main.top, sheet.right - sheet.left);
        if (placement.moveMainWindow) {
            SetWindowPos(mainWindow, nullptr, placement.mainX, main.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        }
        SetWindowPos(hwnd(), nullptr, placement.sheetX, placement.sheetY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    Show();
    // Raises the sheet, whether new or already open, above other windows without moving or
    // resizing it.
    SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

CPass::CPass(const std::string& password, HWND parent)
    : ui::Dialog(IDD_PASSWORD, parent), password_(password) {}

void CPass::DoDataExchange(ui::DataExchange& dx) { ui::ExchangeText(dx, IDC_PASSWORD, typed_); }

bool CPass::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetFocus(Item(IDC_PASSWORD));
    return false;  // the focus was set here
}

}  // namespace pd
