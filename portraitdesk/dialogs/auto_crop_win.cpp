#include "portraitdesk/dialogs/auto_crop_win.h"

#include <initializer_list>
#include <optional>

#include "portraitdesk/imaging/eye_width_choices.h"
#include "portraitdesk/res/autocrop_dialog_ids.h"
#include "portraitdesk/ui/data_exchange_win.h"

namespace pd {
namespace {

// The single measurement of "Update Eye Width" waits this long after switching
// face detection on, and again before its second reading.
constexpr uint32_t kEyeWidthMeasurePause = 100;

int SpinOfEdit(int editId) {
    return editId == IDC_AUTOCROP_VERTICAL_OFFSET ? IDC_AUTOCROP_VERTICAL_SPIN
                                                  : IDC_AUTOCROP_SIZE_SPIN;
}

int EditOfSpin(int spinId) {
    return spinId == IDC_AUTOCROP_VERTICAL_SPIN ? IDC_AUTOCROP_VERTICAL_OFFSET
                                                : IDC_AUTOCROP_SIZE_OFFSET;
}

void SetSpinPosition(HWND spin, int32_t position) {
    SendMessageA(spin, UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

// Filling the controls rewrites an edit only when its text differs, so the
// refresh timer never moves the caret of an edit the operator is typing into.
void ExchangeEditText(ui::DataExchange& dx, int controlId, std::string& value) {
    if (dx.saving() || dx.dialog().ItemText(controlId) != value) {
        ui::ExchangeText(dx, controlId, value);
    }
}

}  // namespace

Auto_Crop::Auto_Crop(AutoCropHost& host) : ui::Dialog(IDD_AUTO_CROP), host_(host) {}

int32_t& Auto_Crop::StoredOffset(int editId) {
    StationSettings& settings = host_.Settings();
    return editId == IDC_AUTOCROP_VERTICAL_OFFSET ? settings.autoCropVerticalIndexOffset
                                                  : settings.autoCropHorzIndexOffset;
}

std::string& Auto_Crop::OffsetText(int editId) {
    return editId == IDC_AUTOCROP_VERTICAL_OFFSET ? verticalOffsetText_ : sizeOffsetText_;
}

void Auto_Crop::DoDataExchange(ui::DataExchange& dx) {
    ExchangeEditText(dx, IDC_AUTOCROP_VERTICAL_OFFSET, verticalOffsetText_);
    ExchangeEditText(dx, IDC_AUTOCROP_SIZE_OFFSET, sizeOffsetText_);
    ExchangeEditText(dx, IDC_AUTOCROP_EYE_WIDTH, eyeWidthText_);
    ui::ExchangeCheck(dx, IDC_AUTOCROP_ZOOM_WARNING, warningChecked_);
}

bool Auto_Crop::OnInitDialog() {
    const StationSettings& settings = host_.Settings();
    for (int spin : {IDC_AUTOCROP_VERTICAL_SPIN, IDC_AUTOCROP_SIZE_SPIN}) {
        SendMessageA(Item(spin), UDM_SETRANGE32, static_cast<WPARAM>(kOffsetSpinMinimum),
                     static_cast<LPARAM>(kOffsetSpinMaximum));
    }
    SetSpinPosition(Item(IDC_AUTOCROP_VERTICAL_SPIN), settings.autoCropVerticalIndexOffset);
    SetSpinPosition(Item(IDC_AUTOCROP_SIZE_SPIN), settings.autoCropHorzIndexOffset);
    verticalOffsetText_ = NumberText(settings.autoCropVerticalIndexOffset);
    sizeOffsetText_ = NumberText(settings.autoCropHorzIndexOffset);

    // Only a capture measures at full resolution; a preview width needs a run
    // or "Update Eye Width".
    const FaceFinder& faces = host_.Faces();
    if (faces.EyeWidthFromCapture()) eyeWidthText_ = NumberText(faces.EyeDistance());
    warningChecked_ = settings.minimalZoomCheck != 0 ? 1 : 0;

    FillEyeWidthList();
    SendMessageA(Item(IDC_AUTOCROP_EYE_WIDTH_LIST), CB_SETCURSEL,
                 static_cast<WPARAM>(settings.eyeDistanceSelect), 0);
    UpdateData(false);
    return true;
}

void Auto_Crop::FillEyeWidthList() {
    HWND list = Item(IDC_AUTOCROP_EYE_WIDTH_LIST);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (const char* choice : kEyeWidthChoices) {
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    }
}

bool Auto_Crop::OnCommand(int id, int notifyCode, HWND) {
    switch (id) {
        case IDC_AUTOCROP_EYE_WIDTH_LIST:
            // Typed text is not a choice: only a selection from the list counts.
            if (notifyCode == CBN_SELCHANGE) OnEyeWidthChosen();
            return true;
        case IDC_AUTOCROP_VERTICAL_OFFSET:
        case IDC_AUTOCROP_SIZE_OFFSET:
            if (notifyCode == EN_CHANGE) OnOffsetTextChanged(id);
            return true;
        default:
            break;
    }
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDC_AUTOCROP_DEFAULTS:
            OnDefaultSettings();
            return true;
        case IDC_AUTOCROP_SET_ZOOM:
            OnSetZoom();
            return true;
        case IDC_AUTOCROP_ZOOM_WARNING:
            OnWarningCheck();
            return true;
        case IDC_AUTOCROP_UPDATE_EYE_WIDTH:
            OnUpdateEyeWidth();
            return true;
        default:
            return false;
    }
}

std::optional<LRESULT> Auto_Crop::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kAutoCropRefreshTimerId) return std::nullopt;
            OnRefreshTick();
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            const int spin = static_cast<int>(header->idFrom);
            if (header->code != UDN_DELTAPOS ||
                (spin != IDC_AUTOCROP_VERTICAL_SPIN && spin != IDC_AUTOCROP_SIZE_SPIN)) {
                return std::nullopt;
            }
            OnSpinClick(spin, *reinterpret_cast<const NMUPDOWN*>(lParam));
            return 1;  // the edit's change has already set the spin
        }
        case WM_DESTROY:
            // The main window went and took this one with it.
            Detach();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void Auto_Crop::OnEyeWidthChosen() {
    const auto index =
        static_cast<int32_t>(SendMessageA(Item(IDC_AUTOCROP_EYE_WIDTH_LIST), CB_GETCURSEL, 0, 0));
    ChooseEyeWidth(host_.Settings(), index);
}

void Auto_Crop::OnOffsetTextChanged(int editId) {
    std::string& text = OffsetText(editId);
    text = ItemText(editId);
    int32_t& offset = StoredOffset(editId);
    if (const std::optional<int32_t> typed = OffsetFromEditText(text)) offset = *typed;
    SetSpinPosition(Item(SpinOfEdit(editId)), offset);
}

// The edit shows the new position; its change notification stores it.
void Auto_Crop::OnSpinClick(int spinId, const NMUPDOWN& click) {
    SetItemText(EditOfSpin(spinId), NumberText(SpinClickPosition(click.iPos, click.iDelta)));
}

void Auto_Crop::OnDefaultSettings() {
    StationSettings& settings = host_.Settings();
    verticalOffsetText_ = NumberText(0);
    sizeOffsetText_ = NumberText(0);
    settings.autoCropVerticalIndexOffset = 0;
    settings.autoCropHorzIndexOffset = 0;
    SetSpinPosition(Item(IDC_AUTOCROP_VERTICAL_SPIN), 0);
    SetSpinPosition(Item(IDC_AUTOCROP_SIZE_SPIN), 0);
    UpdateData(false);
}

void Auto_Crop::OnSetZoom() {
    UpdateData(false);
    host_.Faces().StartFaceFinding();
    StartRefreshTimer();
}

void Auto_Crop::StartRefreshTimer() {
    if (hwnd()) SetTimer(hwnd(), kAutoCropRefreshTimerId, kAutoCropRefreshMs, nullptr);
}

void Auto_Crop::OnWarningCheck() {
    warningChecked_ = IsDlgButtonChecked(hwnd(), IDC_AUTOCROP_ZOOM_WARNING) == BST_CHECKED ? 1 : 0;
    host_.Settings().minimalZoomCheck = warningChecked_;
}

// With the live picture running, face detection is switched on for one
// measurement on preview frames (doubled to full resolution); with a captured
// image on screen, the capture's own eye distance is shown as it is.
void Auto_Crop::OnUpdateEyeWidth() {
    FaceFinder& faces = host_.Faces();
    int64_t width = faces.EyeDistance();
    if (host_.PreviewRunning()) {
        Clock& clock = host_.StationClock();
        host_.Camera().StartFaceDetection();
        clock.Pause(kEyeWidthMeasurePause);
        faces.ReadFaceInfo();
        SetItemText(IDC_AUTOCROP_EYE_WIDTH,
                    NumberText(EyeWidthOfPreviewDistance(faces.EyeDistance())));
        clock.Pause(kEyeWidthMeasurePause);
        faces.ReadFaceInfo();
        width = EyeWidthOfPreviewDistance(faces.EyeDistance());
    }
    eyeWidthText_ = NumberText(width);
    UpdateData(false);
    faces.StopFaceFinding();
}

void Auto_Crop::OnRefreshTick() {
    ShowRunEyeWidth();
    FaceFinder& faces = host_.Faces();
    if (faces.AutoZoomActive()) return;
    KillTimer(hwnd(), kAutoCropRefreshTimerId);
    faces.StopFaceFinding();
    ShowRunEyeWidth();
}

// A face query shows its eye distance doubled to full resolution. Once a run has
// ended, face detection is off and the camera reports no face: the run's own
// last reading, taken while detection was on, then stays on show rather than a
// width of 0.
void Auto_Crop::ShowRunEyeWidth() {
    FaceFinder& faces = host_.Faces();
    const bool hadFace = faces.FaceFound();
    const int32_t previousDistance = faces.EyeDistance();
    faces.ReadFaceInfo();
    if (faces.FaceFound()) {
        eyeWidthText_ = NumberText(EyeWidthOfPreviewDistance(faces.EyeDistance()));
    } else if (hadFace) {
        eyeWidthText_ = NumberText(EyeWidthOfPreviewDistance(previousDistance));
    }
    UpdateData(false);
}

void Auto_Crop::PlaceBesideMainWindow() {
    HWND main = host_.MainWindow();
    if (!hwnd() || !main) return;
    RECT desktop{};
    RECT mainRect{};
    RECT own{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(main, &mainRect);
    GetWindowRect(hwnd(), &own);
    const LONG width = own.right - own.left;
    const LONG excess = mainRect.right + width - (desktop.right - desktop.left);
    if (excess > 0) {
        OffsetRect(&mainRect, -excess, 0);
        SetWindowPos(main, nullptr, mainRect.left, mainRect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(hwnd(), HWND_TOPMOST, mainRect.right, mainRect.top, 0, 0, SWP_NOSIZE);
}

bool AutoCropWindow::OpenOrBringToTop() {
    if (!OpenWindow()) {
        // A window the operator closed is replaced by a new one.
        dialog_ = std::make_unique<Auto_Crop>(host_);
        if (!dialog_->CreateModeless(host_.MainWindow())) {
            dialog_.reset();
            return false;
        }
        ShowWindow(dialog_->hwnd(), SW_SHOW);
        dialog_->PlaceBesideMainWindow();
    }
    BringWindowToTop(dialog_->hwnd());
    return true;
}

void AutoCropWindow::StartRefreshTimer() {
    if (Auto_Crop* window = OpenWindow()) window->StartRefreshTimer();
}

Auto_Crop* AutoCropWindow::OpenWindow() const {
    return dialog_ && dialog_->hwnd() ? dialog_.get() : nullptr;
}

}  // namespace pd
