#include "portraitdesk/dialogs/photo_check_page_win.h"

#include <optional>
#include <span>
#include <string>

#include "portraitdesk/photocheck/photo_check_settings.h"
#include "portraitdesk/res/photo_check_page_ids.h"

namespace pd {
namespace {

// The band key behind an edit id, or nothing.
std::optional<size_t> BandIndexOf(int id) {
    const size_t count = kPhotoCheckPageBands;
    if (id < IDC_PHOTO_CHECK_FIRST_BAND) return std::nullopt;
    const size_t index = static_cast<size_t>(id - IDC_PHOTO_CHECK_FIRST_BAND);
    if (index >= count) return std::nullopt;
    return index;
}

}  // namespace

CPhotoCheckPage::CPhotoCheckPage(SettingsPagesHost& host)
    : ui::SheetPage(IDD_PHOTO_CHECK_PAGE), host_(host) {}

bool CPhotoCheckPage::OnInitDialog() {
    ui::SheetPage::OnInitDialog();
    Fill();
    return true;
}

void CPhotoCheckPage::Fill() {
    const PhotoCheckSettings& check = host_.PhotoCheck();
    filling_ = true;
    CheckDlgButton(hwnd(), IDC_PHOTO_CHECK_ON, check.enabled ? BST_CHECKED : BST_UNCHECKED);
    int id = IDC_PHOTO_CHECK_FIRST_BAND;
    for (const PhotoCheckBandKey& entry : PhotoCheckBandKeys().first(kPhotoCheckPageBands)) {
        SetItemText(id++, BandText(BandIn(entry, check.bands)));
    }
    filling_ = false;
}

bool CPhotoCheckPage::OnCommand(int id, int notifyCode, HWND) {
    PhotoCheckSettings& check = host_.PhotoCheck();
    if (id == IDC_PHOTO_CHECK_ON && notifyCode == BN_CLICKED) {
        check.enabled = IsDlgButtonChecked(hwnd(), IDC_PHOTO_CHECK_ON) == BST_CHECKED;
        check.stored = true;
        return true;
    }
    if (id == IDC_PHOTO_CHECK_DEFAULTS && notifyCode == BN_CLICKED) {
        check.bands = PhotoCheckBands{};
        check.stored = true;
        Fill();
        return true;
    }
    const std::optional<size_t> index = BandIndexOf(id);
    if (!index) return false;
    const auto band = PhotoCheckBandKeys()[*index].band;
    if (notifyCode == EN_CHANGE && !filling_) {
        if (const std::optional<Band> typed = ParseBandText(ItemText(id))) {
            band(check.bands) = *typed;
            check.stored = true;
        }
        return true;
    }
    if (notifyCode == EN_KILLFOCUS) {
        // What is applied, shown as the page writes it.
        filling_ = true;
        SetItemText(id, BandText(band(check.bands)));
        filling_ = false;
        return true;
    }
    return false;
}

}  // namespace pd
