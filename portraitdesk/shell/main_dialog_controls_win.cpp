// The camera controls of the main window: zoom by mouse and keyboard, iris and
// flash level, the flash choice, white balance, auto-crop, and the two windows
// the column opens.
#include <cstdio>

#include "portraitdesk/camera/flash_iris_level.h"
#include "portraitdesk/camera/subject_distance.h"
#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/res/resource.h"
#include "portraitdesk/shell/main_dialog_win.h"

namespace pd {
namespace {

ZoomKey KeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
            return ZoomKey::Shift;
        case VK_CONTROL:
            return ZoomKey::Ctrl;
        case VK_UP:
            return ZoomKey::Up;
        case VK_DOWN:
            return ZoomKey::Down;
        case VK_LEFT:
            return ZoomKey::Left;
        case VK_RIGHT:
            return ZoomKey::Right;
        case VK_ADD:
            return ZoomKey::KeypadPlus;
        case VK_SUBTRACT:
            return ZoomKey::KeypadMinus;
        default:
            return ZoomKey::Other;
    }
}

}  // namespace

bool CIDSNAP01Dlg::PreTranslateMessage(MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) return false;
    const ZoomKey key = KeyOf(message.wParam);
    if (key == ZoomKey::Other) return false;
    const KeyVerdict verdict =
        message.message == WM_KEYDOWN ? zoomKeys_.KeyDown(key) : zoomKeys_.KeyUp(key);
    return verdict == KeyVerdict::Swallow;
}

bool CIDSNAP01Dlg::OnSetCursor(HWND window, UINT mouseMessage) {
    ZoomButton button = ZoomButton::None;
    if (window == Item(IDC_ZOOM_IN)) button = ZoomButton::In;
    if (window == Item(IDC_ZOOM_OUT)) button = ZoomButton::Out;
    return zoomKeys_.Cursor(button, mouseMessage == WM_LBUTTONDOWN, mouseMessage == WM_MOUSEMOVE) ==
           CursorVerdict::Handled;
}

void CIDSNAP01Dlg::SendCommand(int32_t opcode, int32_t size) {
    port_.SetControl(vc::VcCtlCommand, opcode, size);
}

void CIDSNAP01Dlg::Pause(uint32_t ms) { clock_.Pause(ms); }

void CIDSNAP01Dlg::ShowMessage(const char* text, const char* title) {
    MessageBoxA(hwnd(), text, title, MB_OK);
}

void CIDSNAP01Dlg::RemoveKeyboardFocus() { SetFocus(nullptr); }

void CIDSNAP01Dlg::ShowIrisLevel() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(operations_.ReadIrisLevel()));
    camera_.subjectDistanceText = text;
}

void CIDSNAP01Dlg::OnIrisButton(bool brighter) {
    if (settings_.lockIris == 1) {
        MessageBoxA(hwnd(), "Iris is Locked, see Administrator", "Notice", MB_OK);
        return;
    }
    if (settings_.flashCapture == 1) {
        // The flash level runs from 1 to 26; the read-out shows the distance it suits.
        settings_.flashIrisLevel = FlashIrisLevelAfterStep(settings_.flashIrisLevel, brighter);
        UpdateSubjectDistance(settings_.flashIrisLevel, camera_);
        FillControls();
        return;
    }
    operations_.SendCommand(brighter ? vc::VcCmdIrisOpen : vc::VcCmdIrisClose);
    ShowIrisLevel();
    FillControls();
}

void CIDSNAP01Dlg::OnFlashChoice(bool flashOn) {
    UpdateData(true);
    RemoveKeyboardFocus();
    if (flashOn) {
        SetItemText(IDC_BRIGHTNESS_GROUP, "Flash Intensity");
        UpdateSubjectDistance(settings_.flashIrisLevel, camera_);
        SetItemText(IDC_BRIGHTNESS_LABEL, "Subject Distance");
    } else {
        ShowIrisLevel();
        SetItemText(IDC_BRIGHTNESS_GROUP, "Live Brightness");
        SetItemText(IDC_BRIGHTNESS_LABEL, "Brightness Level");
    }
    FillControls();
}

void CIDSNAP01Dlg::OnAutoCropBox() {
    UpdateData(true);
    settings_.lookForFace =
        SendDlgItemMessageA(hwnd(), IDC_AUTOCROP_ON, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void CIDSNAP01Dlg::OnAutoCropSettings() { autoCrop_.OpenOrBringToTop(); }

void CIDSNAP01Dlg::SaveSettingsOrRecordPosition() {
    RECT window = {};
    GetWindowRect(hwnd(), &window);
    if (camera_.cameraIdentified) {
        settingsIo_->SaveToIni(window.top, window.left);
    } else {
        settings_.top = window.top;
        settings_.left = window.left;
    }
}

}  // namespace pd
