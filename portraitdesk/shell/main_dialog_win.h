// The station's main dialog: the only window of the program. It owns every
// setting, the camera state and the shell state, brings the camera up in
// OnInitDialog, lays itself out for the screen's DPI and shuts the camera down
// on close.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_state.h"
#include "portraitdesk/camera/vc_library_port_win.h"
#include "portraitdesk/camera/win32_services_win.h"
#include "portraitdesk/dialogs/adjust_sheet_win.h"
#include "portraitdesk/dialogs/auto_crop_host.h"
#include "portraitdesk/dialogs/auto_crop_win.h"
#include "portraitdesk/dialogs/settings_pages_host.h"
#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/face_finding.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "portraitdesk/imaging/zoom_readout.h"
#include "portraitdesk/photocheck/photo_check_report.h"
#include "portraitdesk/settings/admin_lock.h"
#include "portraitdesk/settings/station_settings.h"
#include "portraitdesk/shell/display_geometry.h"
#include "portraitdesk/shell/display_window_win.h"
#include "portraitdesk/shell/photo_check_results_win.h"
#include "portraitdesk/shell/station_photo_check.h"
#include "portraitdesk/shell/station_settings_io_win.h"
#include "portraitdesk/shell/zoom_keys.h"
#include "portraitdesk/ui/dialog_win.h"
#include "portraitdesk/ui/property_sheet_win.h"

namespace pd {

// Window messages of the badge partner: it attaches with its window handle in
// wParam, parks and resumes the station; the station tells it when an image was
// output and when it closes (both parameters 0).
constexpr UINT UM_INSTANTID_ATTACH = WM_USER + 200;
constexpr UINT UM_INSTANTID_PARK = WM_USER + 210;
constexpr UINT UM_INSTANTID_RESUME = WM_USER + 250;
constexpr UINT UM_CAPTURE_SAVED = WM_USER + 300;
constexpr UINT UM_STATION_CLOSING = WM_USER + 301;

// Timer ids of the main dialog and the preview timer's periods: the first tick
// only builds the display, every later one fetches a frame.
constexpr UINT_PTR kPreviewTimerId = 1;
constexpr UINT kFirstPreviewTickMs = 20;
constexpr UINT kPreviewTickMs = 25;
// A capture whose still the camera did not deliver (unplugged meanwhile).
inline constexpr char kStillNotDeliveredText[] =
    "The camera did not deliver the picture. Is it connected? Nothing was saved: please "
    "capture again.";
inline constexpr char kStillNotDeliveredCaption[] = "Capture";

// Every capture restarts it; each tick makes the flash ready again.
constexpr UINT_PTR kFlashRechargeTimerId = 4;
constexpr UINT kFlashRechargeMs = 4000;

class CIDSNAP01Dlg : public ui::Dialog,
                     public CameraHost,
                     public SettingsLoadHost,
                     public SettingsPagesHost,
                     public FaceFindingHost,
                     public AutoCropHost,
                     private ZoomReadoutEdit,
                     private ZoomKeysHost {
public:
    explicit CIDSNAP01Dlg(HWND parent = nullptr);
    ~CIDSNAP01Dlg() override;

    // Sizes the window and places the controls for DpiClass; also sets the
    // display geometry of the picture.
    void LayoutMainWindow() override;
    void LoadButtonImages();

    // Live preview: stop the timer and the painting (a capture, a partner's park);
    // resume in preview mode with face detection off in the camera.
    void StopPreview();
    void ResumeLivePreview();

    StationSettings& settings() { return settings_; }
    CameraState& cameraState() { return camera_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnOK() override;  // Enter never ends the station
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Message handlers.
    void OnClose();
    bool OnSysCommand(WPARAM command);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnPreviewTick();
    // The photo check (main_dialog_photo_check_win.cpp): on a live frame, on the
    // captured picture, beside a saved photo.
    void CheckLiveFrame();
    void CheckCapture();
    void ShowCaptureCheck();
    void WriteCheckReport(const std::string& savedFileName);
    void BuildDisplay();
    bool PreTranslateMessage(MSG& message) override;

    // The capture workflow (main_dialog_capture_win.cpp).
    void OnCapture();
    void RepaintCapture();
    void EnterReview();
    void ShowCameraControls(bool show);
    void OnSave();
    void OnDontSave();
    void EndReview();
    void HideReviewButtons();  // "Save" and "Don't Save" hidden, CAPTURE shown
    void OnViewFullImage();
    void LeaveFullImageView();
    void Park();
    void OnColourTrackbar(HWND trackbar);
    void OnColourDefault();
    // false when the capture was kept (a cancelled name or a failed output).
    bool OutputImage();
    void ShowReviewControls();
    // The correction pair in use: the flash pair with the flash on.
    int8_t& RedCorrectionInUse();
    int8_t& BlueCorrectionInUse();
    std::optional<LRESULT> OnPartnerMessage(UINT message, WPARAM wParam);

    // The camera controls of the main window (main_dialog_controls_win.cpp).
    bool OnSetCursor(HWND window, UINT mouseMessage);
    void OnIrisButton(bool brighter);
    void OnFlashChoice(bool flashOn);
    void OnAutoCropBox();
    void OnAutoCropSettings();
    void ShowIrisLevel();
    void SaveSettingsOrRecordPosition();

    void AddAboutItemToSystemMenu();
    void ShowCameraStartFailureAndExit();
    void ReadScreenDpi();
    void ShowLiveBrightnessOrDistanceLabel();
    bool CloseOrMinimiseRefusedForPartner();
    // Fills the controls from the members; the zoom read-out ignores the change.
    void FillControls();
    void OnZoomReadoutChanged();

    bool OnCommand(int id, int notifyCode, HWND control) override;
    void OnAdjust();

    // SettingsPagesHost, AutoCropHost
    StationSettings& Settings() override { return settings_; }
    PhotoCheckSettings& PhotoCheck() override { return photoCheck_; }
    bool PreviewRunning() override { return camera_.previewRunning; }
    // AutoCropHost
    FaceFinder& Faces() override { return faceFinder_; }
    CameraOperations& Camera() override { return operations_; }
    CameraState& CameraStatus() override { return camera_; }
    Clock& StationClock() override { return clock_; }
    HWND MainWindow() override { return hwnd(); }
    int32_t CameraType() override { return camera_.cameraType; }

    // CameraHost, FaceFindingHost
    void RefreshControls() override;
    // FaceFindingHost
    void StartAutoCropRefreshTimer() override { autoCrop_.StartRefreshTimer(); }
    void ShowZoomReadout() override;
    void OpenEyeWidthWarning(int32_t eyeDistance, int32_t target) override;
    void InvalidateMainDialog() override;
    // ZoomReadoutEdit
    void MakeWritable() override;
    void ClearText() override;
    // ZoomKeysHost: a zoom the operator stopped; the camera says where it stands.
    void RefreshZoomReadout() override;
    void SendCommand(int32_t opcode, int32_t size) override;
    void Pause(uint32_t ms) override;
    void ShowMessage(const char* text, const char* title) override;
    void RemoveKeyboardFocus() override;

    void LoadIniSettings() override;
    // SettingsLoadHost
    ScreenSize GetScreenSize() override;
    void FlashCaptureLoaded(const StationSettings& settings) override;
    void SendFlashTiming(const StationSettings& settings) override;
    void RefreshControls(const StationSettings& settings) override;

    StationSettings settings_;
    PhotoCheckSettings photoCheck_;  // its own INI section, off by default
    CameraState camera_;
    VcLibraryPort port_;
    Win32Clock clock_;
    Win32OperatorMessages messages_;
    CameraOperations operations_;
    FaceFinder faceFinder_;
    ZoomReadout zoomReadout_;
    ZoomKeys zoomKeys_;
    AutoCropWindow autoCrop_{*this};  // "Auto Crop Control", made on first use
    std::unique_ptr<StationSettingsIo> settingsIo_;

    // The "Adjust" settings sheet: its window is made by "&Adjust"; a password
    // guards it.
    CMyPropSheet adjustSheet_{*this};
    AdminLock adminLock_;

    // Shell state.
    bool flashReady_ = true;
    bool firstTick_ = true;
    bool previewTickEnabled_ = false;
    bool fullImageView_ = false;
    // A capture without review that could not be output is reviewed instead.
    bool keptForReview_ = false;
    bool partnerAttached_ = false;
    HWND partnerWindow_ = nullptr;
    int32_t dpiClass_ = 0;
    bool fillingControls_ = false;
    CDisplayWindow display_;
    DibSection stillBuffer_;  // the 1080 x 1920 still of a capture

    // The photo check, while it is on.
    LivePhotoCheck liveCheck_;
    bool checkDetectionOn_ = false;  // the check turned the camera's face detection on
    bool liveCheckSkip_ = false;     // this frame is not checked
    PhotoCheckReport captureCheck_;
    PhotoCheckReportContext captureCheckContext_;  // the crop, face and size of the capture
    PhotoFraming captureFraming_;  // face or centre crop, format, place in the still
    PhotoCheckResultsWindow checkResults_;

    // The captured picture: cropped, recoloured from the untouched snapshot,
    // painted and output.
    BitmapRecord workingBitmap_;
    ColorSnapshot pixelSnapshot_;
    CropRect sourceRect_;
    CropRect displayRect_;
    std::string outputFileName_;  // the last name the operator entered, with extension

    // Members bound to controls.
    HWND redValueEdit_ = nullptr;
    HWND blueValueEdit_ = nullptr;
    HWND blueSlider_ = nullptr;
    HWND redSlider_ = nullptr;
    HWND viewFullImageButton_ = nullptr;
    HWND zoomReadoutEdit_ = nullptr;
    std::string zoomReadoutText_;

    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HBITMAP buttonImages_[4] = {};
};

}  // namespace pd
