#include "portraitdesk/shell/main_dialog_win.h"

#include <commctrl.h>

#include <cstdio>

#include "portraitdesk/camera/subject_distance.h"
#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/dialogs/eye_distance_win.h"
#include "portraitdesk/imaging/image_output.h"
#include "portraitdesk/res/resource.h"
#include "portraitdesk/settings/flash_timing.h"
#include "portraitdesk/shell/about_dialog_win.h"
#include "portraitdesk/shell/main_layout.h"
#include "portraitdesk/ui/data_exchange_win.h"

namespace pd {
namespace {

const char kCameraStartFailureTitle[] = "Error Failure to Start Camera";
const char kCameraStartFailureText[] =
    "Failure to start device - Check connections \r\n\n"
    "1.If camera is being used on a multiuser account verify that\r\n"
    "   the camera is not open in another account\r\n\n"
    "2.To avoid this problems be sure to log off other users before\r\n"
    "   using the camera in a new account\r\n\n"
    "3.Or Use the \"Multi User Twain Driver\" with your software\r\n\n"
    "4.To repair Close your application, Disconnect and Reconnect\r\n"
    "    the USB cable and restart your application\r\n\n";

std::string FormatInt(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

}  // namespace

CIDSNAP01Dlg::CIDSNAP01Dlg(HWND parent)
    : ui::Dialog(IDD_MAIN_DIALOG, parent),
      operations_(port_, clock_, messages_, settings_, camera_, *this),
      faceFinder_(port_, clock_, messages_, settings_, camera_, operations_, *this),
      zoomReadout_(settings_, operations_, messages_),
      zoomKeys_(settings_, *this) {
    HINSTANCE instance = ResourceInstance();
    icon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON),
                                          GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
}

CIDSNAP01Dlg::~CIDSNAP01Dlg() {
    DestroyWindow();
    for (HBITMAP image : buttonImages_) {
        if (image) DeleteObject(image);
    }
    if (icon_) DestroyIcon(icon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

void CIDSNAP01Dlg::DoDataExchange(ui::DataExchange& dx) {
    ui::ExchangeControl(dx, IDC_RED_VALUE, redValueEdit_);
    ui::ExchangeControl(dx, IDC_BLUE_VALUE, blueValueEdit_);
    ui::ExchangeControl(dx, IDC_BLUE_SLIDER, blueSlider_);
    ui::ExchangeText(dx, IDC_BRIGHTNESS_VALUE, camera_.subjectDistanceText);
    // By ids: the layout reorders the controls, so the template's group order
    // cannot be walked.
    ui::ExchangeRadio(dx, {IDC_FLASH_OFF, IDC_FLASH_ON}, settings_.flashCapture);
    ui::ExchangeControl(dx, IDC_RED_SLIDER, redSlider_);
    ui::ExchangeControl(dx, IDC_VIEW_FULL_IMAGE, viewFullImageButton_);
    ui::ExchangeCheck(dx, IDC_AUTOCROP_ON, settings_.lookForFace);
    ui::ExchangeText(dx, IDC_ZOOM_READOUT, zoomReadoutText_);
    ui::ExchangeControl(dx, IDC_ZOOM_READOUT, zoomReadoutEdit_);
}

bool CIDSNAP01Dlg::OnInitDialog() {
    // 1. Framework initialisation (the controls take the members); no key is held.
    FillControls();
    messages_.SetOwner(hwnd());
    zoomKeys_.Reset();

    // 2, 3. The About item of the system menu and the dialog's icons.
    AddAboutItemToSystemMenu();
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    // 4. The review trackbars run from -50 to 50.
    for (int id : {IDC_RED_SLIDER, IDC_BLUE_SLIDER}) {
        SendDlgItemMessageA(hwnd(), id, TBM_SETRANGE, TRUE, MAKELPARAM(-50, 50));
        SendDlgItemMessageA(hwnd(), id, TBM_SETPOS, TRUE, 0);
    }

    // 5. Settings: the INI file, or the registry the first time.
    settingsIo_ = std::make_unique<StationSettingsIo>(settings_, photoCheck_, *this, messages_);
    settingsIo_->ChooseAndLoad();

    // 6. The camera; without it the station cannot work.
    if (port_.Open() != 0) ShowCameraStartFailureAndExit();

    // 7. Open-time controls and the init command.
    if (port_.SetControl(vc::VcCtlOpenArg25, 1) != 0) {
        messages_.Show("ERROR", "Error");
    }
    port_.SetControl(vc::VcCtlOpenArg52, 180);
    operations_.SendCommand(vc::VcCmdInit);

    // 8, 9. Identify; face detection off; preview mode.
    operations_.IdentifyCamera();
    faceFinder_.StopFaceFinding();
    operations_.SetPreviewMode();
    zoomKeys_.ReleaseZoomButton();

    // 10. Any other camera runs with the legacy settings.
    if (!camera_.cameraIdentified) settingsIo_->LoadLegacy();

    // 11. Automatic white balance.
    if (settings_.autoWhite == 0) operations_.SendCommand(vc::VcCmdWhiteAuto);

    // 12. Where the window stood last time.
    SetWindowPos(hwnd(), nullptr, settings_.left, settings_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // 13. The settings sheet object is a member; "&Adjust" makes its window.

    // 14. Motor button images; CAPTURE under a 640-pixel picture until the layout.
    LoadButtonImages();
    SetWindowPos(Item(IDC_CAPTURE), nullptr, 0, 722, 640, 25, SWP_NOZORDER);

    // 15, 16. Camera init and the live settings of start-up.
    operations_.InitCamera();
    operations_.AfterCapture(true);

    // 17. Layout for the screen's DPI.
    ReadScreenDpi();
    LayoutMainWindow();

    // 18, 19. Flash distance band; the first preview tick will build the display.
    operations_.SetDistanceBandFromIris();
    firstTick_ = true;
    previewTickEnabled_ = true;

    // 20, 21. Brightness or distance read-out; zoom read-out.
    ShowLiveBrightnessOrDistanceLabel();
    faceFinder_.RefreshZoomReadout();

    // 22. The preview timer; its first tick builds the display.
    SetTimer(hwnd(), kPreviewTimerId, kFirstPreviewTickMs, nullptr);
    return true;
}

void CIDSNAP01Dlg::AddAboutItemToSystemMenu() {
    char text[128] = {};
    LoadStringA(ResourceInstance(), IDS_ABOUTBOX, text, sizeof text);
    HMENU menu = GetSystemMenu(hwnd(), FALSE);
    if (menu && text[0] != '\0') {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, text);
    }
}

void CIDSNAP01Dlg::ShowCameraStartFailureAndExit() {
    MessageBoxA(hwnd(), kCameraStartFailureText, kCameraStartFailureTitle,
                MB_OK | MB_ICONINFORMATION);
    // Nothing is saved: the process ends here.
    ExitProcess(1);
}

// The layout class follows the horizontal DPI alone.
void CIDSNAP01Dlg::ReadScreenDpi() {
    HDC dc = GetDC(hwnd());
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(hwnd(), dc);
    dpiClass_ = DpiClassFromDpi(dpiX);
}

void CIDSNAP01Dlg::LayoutMainWindow() {
    display_.SetGeometry(ComputeDisplayGeometry(settings_.cropWidth, settings_.cropHeight,
                                                settings_.displayWidth, settings_.displayHeight,
                                                dpiClass_, settings_.rotationAngle));
    const MainLayout layout =
        ComputeMainLayout(dpiClass_, settings_.displayWidth, settings_.displayHeight);
    if (!layout.applies) return;

    SetWindowPos(hwnd(), nullptr, 0, 0, layout.windowWidth, layout.windowHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (const ControlPlacement& placement : layout.controls) {
        HWND control = Item(placement.id);
        if (!control) continue;
        UINT flags = placement.keepSize ? SWP_NOSIZE : 0;
        SetWindowPos(control, HWND_TOP, placement.x, placement.y, placement.width,
                     placement.height, flags);
        if (placement.show) ShowWindow(control, SW_SHOW);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CIDSNAP01Dlg::LoadButtonImages() {
    struct ButtonImage {
        int button;
        int bitmap;
    };
    const ButtonImage images[] = {{IDC_ZOOM_IN, IDB_ZOOM_IN},
                                  {IDC_ZOOM_OUT, IDB_ZOOM_OUT},
                                  {IDC_IRIS, IDB_IRIS},
                                  {IDC_DARKER, IDB_DARKER}};
    for (size_t i = 0; i < 4; ++i) {
        if (!buttonImages_[i]) {
            buttonImages_[i] = LoadBitmapA(ResourceInstance(), MAKEINTRESOURCEA(images[i].bitmap));
        }
        SendDlgItemMessageA(hwnd(), images[i].button, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(buttonImages_[i]));
    }
}

void CIDSNAP01Dlg::ShowLiveBrightnessOrDistanceLabel() {
    if (settings_.flashCapture == 1) {
        SetItemText(IDC_BRIGHTNESS_LABEL, "Subject Distance");
        return;
    }
    SetItemText(IDC_BRIGHTNESS_LABEL, "Brightness Level");
    camera_.subjectDistanceText = FormatInt(operations_.ReadIrisLevel());
    SetItemText(IDC_BRIGHTNESS_VALUE, camera_.subjectDistanceText);
}

// The zoom buttons or keys stopped the motor: read where it stopped, then show it.
void CIDSNAP01Dlg::RefreshZoomReadout() { faceFinder_.RefreshZoomReadout(); }

// The zoom was just read from the camera.
void CIDSNAP01Dlg::ShowZoomReadout() {
    zoomReadoutText_ = ZoomReadoutText(settings_.zoomPosition);
    FillControls();
}

void CIDSNAP01Dlg::FillControls() {
    fillingControls_ = true;
    UpdateData(false);
    fillingControls_ = false;
}

// The operator typed into the zoom read-out. Changes made by the station's own
// refresh of its controls are not typing and move nothing.
void CIDSNAP01Dlg::OnZoomReadoutChanged() {
    if (fillingControls_) return;
    UpdateData(true);
    zoomReadout_.OnTextChanged(zoomReadoutText_);
}

void CIDSNAP01Dlg::MakeWritable() {
    SendMessageA(Item(IDC_ZOOM_READOUT), EM_SETREADONLY, FALSE, 0);
}

void CIDSNAP01Dlg::ClearText() { SetItemText(IDC_ZOOM_READOUT, ""); }

void CIDSNAP01Dlg::OpenEyeWidthWarning(int32_t eyeDistance, int32_t target) {
    CDialogEyeDistance warning(eyeDistance, target, settings_, hwnd());
    warning.DoModal();
}

void CIDSNAP01Dlg::InvalidateMainDialog() { InvalidateRect(hwnd(), nullptr, TRUE); }

void CIDSNAP01Dlg::OnOK() {}

bool CIDSNAP01Dlg::OnCommand(int id, int notifyCode, HWND) {
    if (id == IDC_ZOOM_READOUT) {
        if (notifyCode == EN_SETFOCUS) zoomReadout_.OnFocus(*this);
        if (notifyCode == EN_CHANGE) OnZoomReadoutChanged();
        return notifyCode == EN_SETFOCUS || notifyCode == EN_CHANGE;
    }
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDC_CAPTURE:
            OnCapture();
            return true;
        case IDC_SAVE:
            OnSave();
            return true;
        case IDC_DONT_SAVE:
            OnDontSave();
            return true;
        case IDC_VIEW_FULL_IMAGE:
            OnViewFullImage();
            return true;
        case IDC_COLOR_DEFAULT:
            OnColourDefault();
            return true;
        case IDC_DARKER:
            OnIrisButton(false);
            return true;
        case IDC_IRIS:
            OnIrisButton(true);
            return true;
        case IDC_FLASH_OFF:
            OnFlashChoice(false);
            return true;
        case IDC_FLASH_ON:
            OnFlashChoice(true);
            return true;
        case IDC_AUTO_WHITE:
            operations_.AccurateWhiteBalance();
            return true;
        case IDC_AUTOCROP_ON:
            OnAutoCropBox();
            return true;
        case IDC_ADJUST:
            OnAdjust();
            return true;
        case IDC_AUTOCROP_SETTINGS:
            OnAutoCropSettings();
            return true;
        default:
            return false;
    }
}

void CIDSNAP01Dlg::OnAdjust() {
    if (PasswordRequired(settings_.password)) {
        CPass prompt(settings_.password, hwnd());
        if (prompt.DoModal() == IDOK) adminLock_.Answered(prompt.typed(), prompt.password());
        if (!adminLock_.unlocked()) return;
    }
    adjustSheet_.OpenOrBringToTop();
}

bool CIDSNAP01Dlg::CloseOrMinimiseRefusedForPartner() {
    if (settings_.badgePartnerCompatible != 1 || !partnerAttached_) return false;
    MessageBoxA(hwnd(), "Must Take a Capture before Proceeding", "Close Not Available", MB_OK);
    return true;
}

void CIDSNAP01Dlg::OnClose() {
    if (fullImageView_) {
        LeaveFullImageView();
        return;
    }
    if (CloseOrMinimiseRefusedForPartner()) return;
    operations_.StoreZoomPosition();
    KillTimer(hwnd(), kPreviewTimerId);
    port_.Close();
    SaveSettingsOrRecordPosition();
    SendMessageA(partnerWindow_, UM_STATION_CLOSING, 0, 0);
    ui::Dialog::OnCancel();
}

bool CIDSNAP01Dlg::OnSysCommand(WPARAM command) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(hwnd());
        about.DoModal();
        return true;
    }
    if ((command & 0xFFF0) == SC_MINIMIZE) {
        if (fullImageView_) {
            LeaveFullImageView();
            return true;
        }
        return CloseOrMinimiseRefusedForPartner();
    }
    return false;
}

void CIDSNAP01Dlg::OnPaint() {
    // Minimised, the dialog shows its icon centred; otherwise the dialog's own
    // painting is the default one.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd(), &paint);
    RECT client;
    GetClientRect(hwnd(), &client);
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(hwnd(), &paint);
}

void CIDSNAP01Dlg::OnTimer(UINT_PTR id) {
    if (id == kPreviewTimerId) OnPreviewTick();
    if (id == kFlashRechargeTimerId) flashReady_ = true;
}

void CIDSNAP01Dlg::OnPreviewTick() {
    if (!previewTickEnabled_) return;
    // Killed first and re-armed last, so ticks never nest, not even while a
    // message box of this tick runs its own message loop.
    KillTimer(hwnd(), kPreviewTimerId);
    if (firstTick_) {
        BuildDisplay();
        firstTick_ = false;
        SetTimer(hwnd(), kPreviewTimerId, kPreviewTickMs, nullptr);
        return;
    }
    if (!display_.paintEnabled()) return;

    if (port_.GetImage(display_.previewPixels(), vc::kPreviewFrameBytes) != 0) {
        // The camera went away: keep the settings, try to get it back, and keep
        // showing the last good frame meanwhile.
        RECT window = {};
        GetWindowRect(hwnd(), &window);
        settingsIo_->SaveToIni(window.top, window.left);
        operations_.ReconnectCamera();
        checkDetectionOn_ = false;  // a camera plugged back in powers up afresh
        SetTimer(hwnd(), kPreviewTimerId, kPreviewTickMs, nullptr);
        return;
    }
    faceFinder_.FaceFindingStep();
    CheckLiveFrame();
    InvalidateRect(display_.hwnd(), nullptr, TRUE);
    previewTickEnabled_ = true;
    SetTimer(hwnd(), kPreviewTimerId, kPreviewTickMs, nullptr);
}

void CIDSNAP01Dlg::BuildDisplay() {
    display_.Create(hwnd(), settings_.captureCropWidth, settings_.captureCropHeight);
    display_.CreatePreviewBitmap();
    // The still carries the capture resolution: DPI x 39.4 pixels per metre.
    HDC dc = GetDC(hwnd());
    stillBuffer_.Create(dc, vc::kStillWidth, vc::kStillHeight,
                        PelsPerMeterFromDpi(settings_.horizontalDpi),
                        PelsPerMeterFromDpi(settings_.verticalDpi));
    ReleaseDC(hwnd(), dc);
}

void CIDSNAP01Dlg::StopPreview() {
    KillTimer(hwnd(), kPreviewTimerId);
    previewTickEnabled_ = false;
    display_.SetPaintEnabled(false);
}

void CIDSNAP01Dlg::ResumeLivePreview() {
    operations_.SetPreviewMode();
    // Face detection off in the camera; the face-finding flag stays as it is.
    port_.SetControl(vc::VcCtlFaceDetect, 0);
    checkDetectionOn_ = false;
    SetTimer(hwnd(), kPreviewTimerId, kPreviewTickMs, nullptr);
    previewTickEnabled_ = true;
    camera_.previewRunning = true;
    display_.ClearPicture();
    display_.SetPaintEnabled(true);
}

std::optional<LRESULT> CIDSNAP01Dlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SYSCOMMAND:
            if (OnSysCommand(wParam)) return 0;
            return std::nullopt;
        case WM_PAINT:
            if (!IsIconic(hwnd())) return std::nullopt;
            OnPaint();
            return 0;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<LRESULT>(icon_);
        case DM_GETDEFID:
            // Enter goes to OnOK, which does nothing, not to the CAPTURE button
            // that the template marks as default.
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(reinterpret_cast<HWND>(wParam), HIWORD(lParam))) return TRUE;
            return std::nullopt;
        case WM_VSCROLL:
            OnColourTrackbar(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_KEYDOWN:
            // A key that reaches the dialog window itself rather than a control.
            MessageBoxA(hwnd(), "Key Down", nullptr, MB_OK);
            return std::nullopt;
        case UM_INSTANTID_ATTACH:
        case UM_INSTANTID_PARK:
        case UM_INSTANTID_RESUME:
            return OnPartnerMessage(message, wParam);
        default:
            break;
    }
    // Starts an auto-zoom run as "Set Zoom" does, with the target eye width in
    // wParam (0 keeps "Eye Distance Limit"): for scripts and scenario tests.
    static const UINT startFaceFinding = RegisterWindowMessageA("PortraitDesk.StartFaceFinding");
    if (message == startFaceFinding) {
        if (wParam != 0) settings_.eyeDistanceLimit = static_cast<int32_t>(wParam);
        faceFinder_.StartFaceFinding();
        return 0;
    }
    return std::nullopt;
}

void CIDSNAP01Dlg::RefreshControls() { FillControls(); }

void CIDSNAP01Dlg::LoadIniSettings() { settingsIo_->LoadFromIni(); }

void CIDSNAP01Dlg::FlashCaptureLoaded(const StationSettings& settings) {
    if (settings.flashCapture == 1) {
        UpdateSubjectDistance(settings_.flashIrisLevel, camera_);
        FillControls();
        SetItemText(IDC_BRIGHTNESS_GROUP, "Flash Brightness");
    } else {
        camera_.subjectDistanceText = "N.A.";
        SetItemText(IDC_BRIGHTNESS_GROUP, "Live Brightness");
    }
}

void CIDSNAP01Dlg::SendFlashTiming(const StationSettings& settings) {
    pd::SendFlashTiming(port_, clock_, settings);
}

void CIDSNAP01Dlg::RefreshControls(const StationSettings&) { FillControls(); }

ScreenSize CIDSNAP01Dlg::GetScreenSize() {
    HDC dc = GetDC(hwnd());
    ScreenSize size{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    ReleaseDC(hwnd(), dc);
    return size;
}

}  // namespace pd
