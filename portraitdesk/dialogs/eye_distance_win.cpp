#include "portraitdesk/dialogs/eye_distance_win.h"

#include "portraitdesk/imaging/eye_width_choices.h"
#include "portraitdesk/res/autocrop_dialog_ids.h"

namespace pd {

CDialogEyeDistance::CDialogEyeDistance(int32_t measured, int32_t target, StationSettings& settings,
                                       HWND owner)
    : ui::Dialog(IDD_EYE_DISTANCE, owner),
      measured_(measured),
      target_(target),
      settings_(settings) {}

bool CDialogEyeDistance::OnInitDialog() {
    SetItemText(IDC_EYE_DISTANCE_TEXT, EyeWidthWarningText(measured_, target_));
    CheckDlgButton(hwnd(), IDC_EYE_DISTANCE_DONT_SHOW, BST_UNCHECKED);
    return true;
}

// Checking the box switches the warning off at once, however the dialog is then
// closed; unchecking it again does not switch the warning back on.
bool CDialogEyeDistance::OnCommand(int id, int notifyCode, HWND) {
    if (id != IDC_EYE_DISTANCE_DONT_SHOW || notifyCode != BN_CLICKED) return false;
    if (IsDlgButtonChecked(hwnd(), IDC_EYE_DISTANCE_DONT_SHOW) == BST_CHECKED) {
        settings_.minimalZoomCheck = 0;
    }
    return true;
}

}  // namespace pd
