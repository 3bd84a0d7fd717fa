// The capture workflow of the main dialog: CAPTURE, the review with its colour
// controls, Save and Don't Save, the full-size view, and the badge partner's
// attach, park and resume.
#include <windows.h>
// After windows.h.
#include <commctrl.h>

#include <cstdio>

#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/dialogs/enter_file_name_win.h"
#include "portraitdesk/imaging/image_output_win.h"
#include "portraitdesk/res/resource.h"
#include "portraitdesk/shell/main_dialog_win.h"
#include "portraitdesk/shell/review_layout.h"

namespace pd {
namespace {

std::string FormatInt(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

RECT ToRect(const CropRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

// The controls of the live picture that a review hides.
constexpr int kCameraControls[] = {IDC_AUTOCROP_GROUP, IDC_AUTOCROP_ON,      IDC_AUTOCROP_SETTINGS,
                                   IDC_ZOOM_GROUP,     IDC_ZOOM_IN,          IDC_ZOOM_OUT,
                                   IDC_ZOOM_READOUT,   IDC_BRIGHTNESS_GROUP, IDC_IRIS,
                                   IDC_DARKER,         IDC_BRIGHTNESS_LABEL, IDC_BRIGHTNESS_VALUE,
                                   IDC_CAPTURE,        IDC_FLASH_GROUP,      IDC_FLASH_OFF,
                                   IDC_FLASH_ON,       IDC_ADJUST,           IDC_AUTO_WHITE};

// The review's colour controls.
constexpr int kColourControls[] = {IDC_RED_SLIDER, IDC_BLUE_SLIDER,   IDC_COLOR_GROUP,
                                   IDC_RED_VALUE,  IDC_BLUE_VALUE,    IDC_RED_LABEL,
                                   IDC_BLUE_LABEL, IDC_COLOR_DEFAULT, IDC_VIEW_FULL_IMAGE};

}  // namespace

int8_t& CIDSNAP01Dlg::RedCorrectionInUse() {
    return settings_.flashCapture == 1 ? settings_.redFlashCorrection : settings_.redLiveCorrection;
}

int8_t& CIDSNAP01Dlg::BlueCorrectionInUse() {
    return settings_.flashCapture == 1 ? settings_.blueFlashCorrection
                                       : settings_.blueLiveCorrection;
}

void CIDSNAP01Dlg::OnCapture() {
    // A CAPTURE within the first 20 ms, before the first preview tick built the
    // display and the still buffer, builds them itself.
    if (firstTick_) {
        BuildDisplay();
        firstTick_ = false;
    }
    UpdateData(true);
    if (settings_.flashCapture == 1) {
        if (!flashReady_) {
            MessageBoxA(hwnd(), "Flash Charging", "Flash Charging", MB_OK);
            return;
        }
        flashReady_ = false;
        port_.SetControl(vc::VcCtlFlashMode, 2);
        EnableWindow(Item(IDC_CAPTURE), FALSE);
        operations_.PrepareFlashExposure();
        operations_.PrepareFlashColour();
    } else {
        port_.SetControl(vc::VcCtlFlashMode, 0);
    }
    SetTimer(hwnd(), kFlashRechargeTimerId, kFlashRechargeMs, nullptr);

    operations_.SetStillMode();
    clock_.Pause(200);
    StopPreview();
    if (port_.GetImage(stillBuffer_.pixels, vc::kStillFrameBytes) != 0) {
        // The buffer still holds the last capture: never output that as this one.
        MessageBoxA(hwnd(), kStillNotDeliveredText, kStillNotDeliveredCaption,
                    MB_OK | MB_ICONEXCLAMATION);
        if (settings_.flashCapture == 1) operations_.AfterCapture(false);
        ResumeLivePreview();
        EnableWindow(Item(IDC_CAPTURE), TRUE);
        return;
    }
    faceFinder_.CheckCapturedEyeWidth();
    clock_.Pause(100);

    DibDescription still;
    still.width = stillBuffer_.header.biWidth;
    still.height = stillBuffer_.header.biHeight;
    still.bitsPerPixel = stillBuffer_.header.biBitCount;
    still.xPelsPerMeter = stillBuffer_.header.biXPelsPerMeter;
    still.yPelsPerMeter = stillBuffer_.header.biYPelsPerMeter;
    AutoCropResult crop = faceFinder_.AutoCropCapture(workingBitmap_, still, stillBuffer_.pixels,
                                                      stillBuffer_.byteCount());
    pixelSnapshot_ = std::move(crop.pixelSnapshot);
    sourceRect_ = crop.sourceRect;
    displayRect_ = crop.displayRect;
    captureCheckContext_.crop = crop.trimmed;
    captureFraming_ = FramingOf(crop.faceCrop ? 1 : 0, settings_.cropSelect);
    captureFraming_.trimmed = crop.trimmed;
    captureCheckContext_.face = FaceInSavedPicture(faceFinder_.FaceInfo(), crop.trimmed);

    const bool review = settings_.previewCapture == 1;
    if (review) ShowReviewControls();
    StopPreview();
    RepaintCapture();

    if (review) {
        EnterReview();
    } else if (OutputImage()) {
        ResumeLivePreview();
        SendMessageA(partnerWindow_, UM_CAPTURE_SAVED, 0, 0);
        if (settings_.flashCapture == 1) {
            operations_.AfterCapture(false);
            EnableWindow(Item(IDC_CAPTURE), TRUE);
        }
    } else {
        // Not output (a cancelled name or a failed save): the capture waits in
        // the review, where "Save" tries again and "Don't Save" drops it.
        keptForReview_ = true;
        ShowReviewControls();
        EnterReview();
    }
    EnableWindow(Item(IDC_CAPTURE), TRUE);
    if (!review && !keptForReview_ && partnerAttached_) Park();
}

// The correction pair in use on the review's colour controls, which replace
// the camera controls.
void CIDSNAP01Dlg::ShowReviewControls() {
    SetItemText(IDC_RED_VALUE, FormatInt(RedCorrectionInUse()));
    SetItemText(IDC_BLUE_VALUE, FormatInt(BlueCorrectionInUse()));
    SendDlgItemMessageA(hwnd(), IDC_RED_SLIDER, TBM_SETPOS, TRUE, -RedCorrectionInUse());
    SendDlgItemMessageA(hwnd(), IDC_BLUE_SLIDER, TBM_SETPOS, TRUE, -BlueCorrectionInUse());
    ShowCameraControls(false);
}

// Recolours the working bitmap from the untouched snapshot with the correction
// pair in use (so repeated calls never accumulate) and shows it.
void CIDSNAP01Dlg::RepaintCapture() {
    camera_.previewRunning = false;
    RecolorFromSnapshot(workingBitmap_, pixelSnapshot_,
                        {RedCorrectionInUse(), BlueCorrectionInUse()});
    if (settings_.previewCapture == 1 || keptForReview_) {
        const CropRect& destination = fullImageView_ ? sourceRect_ : displayRect_;
        display_.ShowPicture(workingBitmap_, ToRect(sourceRect_), ToRect(destination));
        KillTimer(hwnd(), kPreviewTimerId);
    }
}

void CIDSNAP01Dlg::EnterReview() {
    EnableWindow(Item(IDC_FLASH_OFF), FALSE);
    EnableWindow(Item(IDC_FLASH_ON), FALSE);
    ShowWindow(Item(IDC_CAPTURE), SW_HIDE);
    for (const ControlPlacement& button :
         ReviewButtonsLayout(settings_.displayWidth, settings_.displayHeight)) {
        SetWindowPos(Item(button.id), HWND_TOP, button.x, button.y, button.width, button.height,
                     SWP_SHOWWINDOW);
    }
    clock_.Pause(100);
    const RECT whole = {0, 0, workingBitmap_.Width(), workingBitmap_.Height()};
    display_.ShowPicture(workingBitmap_, whole, ToRect(displayRect_));
    ShowCaptureCheck();
}

void CIDSNAP01Dlg::ShowCameraControls(bool show) {
    for (int id : kCameraControls) ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE);
    if (show) {
        for (int id : kColourControls) ShowWindow(Item(id), SW_HIDE);
    } else {
        // A locked colour correction can be looked at but not changed.
        const BOOL unlocked = settings_.colorCorrectionLock >= 1 ? FALSE : TRUE;
        EnableWindow(Item(IDC_RED_SLIDER), unlocked);
        EnableWindow(Item(IDC_BLUE_SLIDER), unlocked);
        EnableWindow(Item(IDC_COLOR_DEFAULT), unlocked);
        const auto placements = ColourControlsLayout(dpiClass_, settings_.displayWidth,
                                                     settings_.displayHeight, settings_.cropHeight);
        for (const ControlPlacement& p : placements) {
            SetWindowPos(Item(p.id), HWND_TOP, p.x, p.y, p.width, p.height,
                         (p.keepSize ? SWP_NOSIZE : 0) | SWP_SHOWWINDOW);
        }
        // Without a layout class the controls keep their template places but
        // must still be there to be used.
        if (placements.empty()) {
            for (int id : kColourControls) ShowWindow(Item(id), SW_SHOW);
        }
    }
    RedrawWindow(hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CIDSNAP01Dlg::OnDontSave() {
    pixelSnapshot_ = {};
    if (settings_.flashCapture == 1) operations_.AfterCapture(false);
    if (workingBitmap_.IsAllocated()) workingBitmap_.Free();
    EndReview();
}

void CIDSNAP01Dlg::OnSave() {
    // A capture that could not be output stays in the review, nothing lost;
    // the camera's live settings come back once it is out.
    if (!OutputImage()) return;
    pixelSnapshot_ = {};
    if (settings_.flashCapture == 1) operations_.AfterCapture(false);
    RedrawWindow(hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The review buttons are gone before the partner hears of the picture: it
    // may look at the station while it handles the message.
    HideReviewButtons();
    SendMessageA(partnerWindow_, UM_CAPTURE_SAVED, 0, 0);
    EndReview();
    if (partnerAttached_) Park();
}

void CIDSNAP01Dlg::HideReviewButtons() {
    ShowWindow(Item(IDC_DONT_SAVE), SW_HIDE);
    ShowWindow(Item(IDC_SAVE), SW_HIDE);
    ShowWindow(Item(IDC_CAPTURE), SW_SHOW);
}

// The common end of Save and Don't Save: back to the live picture.
void CIDSNAP01Dlg::EndReview() {
    keptForReview_ = false;
    checkResults_.Hide();
    HideReviewButtons();
    EnableWindow(Item(IDC_FLASH_OFF), TRUE);
    EnableWindow(Item(IDC_FLASH_ON), TRUE);
    EnableWindow(Item(IDC_CAPTURE), TRUE);
    ShowCameraControls(true);
    ResumeLivePreview();
}

bool CIDSNAP01Dlg::OutputImage() {
    // The report describes the picture exactly as it goes out.
    const bool checked = photoCheck_.enabled;
    if (checked) CheckCapture();
    EnterFileNamePrompt prompt(hwnd());
    const OutputOutcome outcome = OutputCapture(hwnd(), settings_, workingBitmap_, prompt);
    if (checked && !outcome.savedFileName.empty()) WriteCheckReport(outcome.savedFileName);
    if (!outcome.enteredOutputName.empty() && !outcome.kept) {
        outputFileName_ = outcome.enteredOutputName;
    }
    return !outcome.kept;
}

void CIDSNAP01Dlg::OnViewFullImage() {
    fullImageView_ = true;
    for (int id : {IDC_DONT_SAVE, IDC_SAVE, IDC_VIEW_FULL_IMAGE}) {
        EnableWindow(Item(id), FALSE);
        ShowWindow(Item(id), SW_HIDE);
    }
    SetWindowPos(hwnd(), nullptr, 0, 0, settings_.captureCropWidth, settings_.captureCropHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The picture unscaled: its source rectangle into the same rectangle.
    display_.ShowPicture(workingBitmap_, ToRect(sourceRect_), ToRect(sourceRect_));
}

void CIDSNAP01Dlg::LeaveFullImageView() {
    fullImageView_ = false;
    LayoutMainWindow();
    for (int id : {IDC_DONT_SAVE, IDC_SAVE, IDC_VIEW_FULL_IMAGE}) {
        EnableWindow(Item(id), TRUE);
        ShowWindow(Item(id), SW_SHOW);
    }
    ShowCameraControls(false);
    RepaintCapture();
}

void CIDSNAP01Dlg::OnColourTrackbar(HWND trackbar) {
    const bool red = trackbar == Item(IDC_RED_SLIDER);
    if (!red && trackbar != Item(IDC_BLUE_SLIDER)) return;
    // Up raises the colour: the correction is the negated position.
    const int32_t position = static_cast<int32_t>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
    const int8_t correction = static_cast<int8_t>(-position);
    SetItemText(red ? IDC_RED_VALUE : IDC_BLUE_VALUE, FormatInt(correction));
    (red ? RedCorrectionInUse() : BlueCorrectionInUse()) = correction;
    RepaintCapture();
    ShowCaptureCheck();
    FillControls();
}

void CIDSNAP01Dlg::OnColourDefault() {
    RedCorrectionInUse() = 0;
    BlueCorrectionInUse() = 0;
    SendDlgItemMessageA(hwnd(), IDC_RED_SLIDER, TBM_SETPOS, TRUE, 0);
    SendDlgItemMessageA(hwnd(), IDC_BLUE_SLIDER, TBM_SETPOS, TRUE, 0);
    SetItemText(IDC_RED_VALUE, "0");
    SetItemText(IDC_BLUE_VALUE, "0");
    RepaintCapture();
    ShowCaptureCheck();
}

void CIDSNAP01Dlg::Park() {
    settings_.captureType = 0;
    partnerAttached_ = false;
    port_.SetControl(vc::VcCtlStreamMode, vc::VcStreamStop);
    StopPreview();
    ShowWindow(hwnd(), SW_HIDE);
    port_.SetControl(vc::VcCtlData, 0);
    operations_.SendCommand(vc::VcCmdReadZoom);
    clock_.Pause(100);
    settings_.zoomPosition = port_.GetControl(vc::VcCtlData);
    SaveSettingsOrRecordPosition();
}

std::optional<LRESULT> CIDSNAP01Dlg::OnPartnerMessage(UINT message, WPARAM wParam) {
    switch (message) {
        case UM_INSTANTID_ATTACH:
            partnerWindow_ = reinterpret_cast<HWND>(wParam);
            partnerAttached_ = true;
            settings_.captureType = 0;
            return 0;
        case UM_INSTANTID_PARK:
            Park();
            return 0;
        case UM_INSTANTID_RESUME:
            settings_.captureType = 0;
            ResumeLivePreview();
            ShowWindow(hwnd(), SW_SHOW);
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace pd
