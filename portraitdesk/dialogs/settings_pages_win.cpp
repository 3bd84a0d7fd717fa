#include "portraitdesk/dialogs/settings_pages_win.h"

#include <commctrl.h>

#include <algorithm>

#include "portraitdesk/imaging/image_output_win.h"
#include "portraitdesk/res/settings_pages_ids.h"
#include "portraitdesk/ui/data_exchange_win.h"
#include "portraitdesk/ui/integer_entry.h"

namespace pd {
namespace {

void SetSpinRange(HWND page, int id, SpinRange range) {
    SendDlgItemMessageA(page, id, UDM_SETRANGE32, static_cast<WPARAM>(range.minimum),
                        static_cast<LPARAM>(range.maximum));
}

void SetSpinPosition(HWND page, int id, int32_t value) {
    SendDlgItemMessageA(page, id, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
}

// A spin click that the page decides itself: the up-down control must not move.
struct SpinClick {
    int id;
    int32_t delta;
};
std::optional<SpinClick> SpinClickOf(UINT message, LPARAM lParam) {
    if (message != WM_NOTIFY) return std::nullopt;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != UDN_DELTAPOS) return std::nullopt;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(lParam);
    return SpinClick{static_cast<int>(header->idFrom), updown->iDelta};
}

void Enable(HWND page, int id, bool enabled) {
    EnableWindow(GetDlgItem(page, id), enabled ? TRUE : FALSE);
}

// The main window moves right when the sheet would not fit to its left.
void MakeRoomLeftOf(HWND mainWindow, HWND sheet) {
    RECT main = {};
    RECT sheetRect = {};
    GetWindowRect(mainWindow, &main);
    GetWindowRect(sheet, &sheetRect);
    const SheetPlacement placement =
        PlaceSheetLeftOf(main.left, main.top, sheetRect.right - sheetRect.left);
    if (placement.moveMainWindow) {
        SetWindowPos(mainWindow, nullptr, placement.mainX, main.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

// ---- "Flesh Tones" ----

CPropAdjust::CPropAdjust(SettingsPagesHost& host)
    : ui::SheetPage(IDD_FLESH_TONES_PAGE),
      host_(host),
      rules_(host.Settings(), host.CameraStatus(), host.Camera()) {}

void CPropAdjust::DoDataExchange(ui::DataExchange& dx) {
    FleshTonesFields& f = rules_.fields();
    ui::ExchangeText(dx, IDC_LIVE_RED, f.liveRed);
    ui::ExchangeText(dx, IDC_LIVE_BLUE, f.liveBlue);
    ui::ExchangeText(dx, IDC_LIVE_COLOR, f.liveColour);
    ui::ExchangeText(dx, IDC_FLASH_RED, f.flashRed);
    ui::ExchangeText(dx, IDC_FLASH_BLUE, f.flashBlue);
    ui::ExchangeText(dx, IDC_FLASH_COLOR, f.flashColour);
    ui::ExchangeRadio(dx, {IDC_WHITE_AUTO, IDC_WHITE_MANUAL}, f.whiteMode);
    ui::ExchangeRadio(dx, {IDC_FLASH_CORRECTION_DEFAULT, IDC_FLASH_CORRECTION_FLUORESCENT},
                      f.flashCorrection);
    ui::ExchangeRadio(dx, {IDC_ZOOM_SLOW, IDC_ZOOM_MED, IDC_ZOOM_FAST}, f.zoomSpeed);
}

bool CPropAdjust::OnInitDialog() {
    struct Spin {
        int id;
        FleshSpin spin;
    };
    for (const Spin& s : {Spin{IDC_LIVE_RED_SPIN, FleshSpin::LiveRed},
                          Spin{IDC_LIVE_BLUE_SPIN, FleshSpin::LiveBlue},
                          Spin{IDC_LIVE_COLOR_SPIN, FleshSpin::LiveColour},
                          Spin{IDC_FLASH_RED_SPIN, FleshSpin::FlashRed},
                          Spin{IDC_FLASH_BLUE_SPIN, FleshSpin::FlashBlue},
                          Spin{IDC_FLASH_COLOR_SPIN, FleshSpin::FlashColour}}) {
        SetSpinRange(hwnd(), s.id, RangeOf(s.spin));
    }
    rules_.Initialise();
    Refresh();
    HWND mainWindow = host_.MainWindow();
    RECT main = {};
    GetWindowRect(mainWindow, &main);
    mainWindowAtOpen_ = {main.left, main.top};
    if (HWND sheet = GetParent(hwnd())) MakeRoomLeftOf(mainWindow, sheet);
    return true;
}

void CPropAdjust::Refresh() {
    const FleshTonesFields& f = rules_.fields();
    SetSpinPosition(hwnd(), IDC_LIVE_RED_SPIN, f.liveRed);
    SetSpinPosition(hwnd(), IDC_LIVE_BLUE_SPIN, f.liveBlue);
    SetSpinPosition(hwnd(), IDC_LIVE_COLOR_SPIN, f.liveColour);
    SetSpinPosition(hwnd(), IDC_FLASH_RED_SPIN, f.flashRed);
    SetSpinPosition(hwnd(), IDC_FLASH_BLUE_SPIN, f.flashBlue);
    SetSpinPosition(hwnd(), IDC_FLASH_COLOR_SPIN, f.flashColour);
    Enable(hwnd(), IDC_LIVE_RED_SPIN, f.liveRedBlueEnabled);
    Enable(hwnd(), IDC_LIVE_BLUE_SPIN, f.liveRedBlueEnabled);
    Enable(hwnd(), IDC_LIVE_COLOR_SPIN, f.liveColourEnabled);
    UpdateData(false);
}

bool CPropAdjust::OnCommand(int id, int notifyCode, HWND) {
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDC_WHITE_AUTO:
            rules_.ChooseAutoWhite();
            break;
        case IDC_WHITE_MANUAL:
            UpdateData(true);
            rules_.ChooseManualWhite();
            break;
        case IDC_FLASH_CORRECTION_DEFAULT:
        case IDC_FLASH_CORRECTION_FLUORESCENT:
            rules_.ChooseFlashCorrection(id == IDC_FLASH_CORRECTION_FLUORESCENT ? 1 : 0);
            break;
        case IDC_ZOOM_SLOW:
        case IDC_ZOOM_MED:
        case IDC_ZOOM_FAST:
            rules_.ChooseZoomSpeed(id - IDC_ZOOM_SLOW);
            break;
        case IDC_PAGE_DEFAULTS:
            rules_.PageDefaults();
            break;
        default:
            return false;
    }
    Refresh();
    return true;
}

std::optional<LRESULT> CPropAdjust::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // The main window goes back to where it stood when the page opened.
        SetWindowPos(host_.MainWindow(), nullptr, mainWindowAtOpen_.x, mainWindowAtOpen_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    const std::optional<SpinClick> click = SpinClickOf(message, lParam);
    if (!click) return ui::SheetPage::OnMessage(message, wParam, lParam);
    // Each spin and the value of the page it steps.
    static constexpr struct {
        int id;
        FleshSpin spin;
    } kSpins[] = {
        {IDC_LIVE_RED_SPIN, FleshSpin::LiveRed},
        {IDC_LIVE_BLUE_SPIN, FleshSpin::LiveBlue},
        {IDC_LIVE_COLOR_SPIN, FleshSpin::LiveColour},
        {IDC_FLASH_RED_SPIN, FleshSpin::FlashRed},
        {IDC_FLASH_BLUE_SPIN, FleshSpin::FlashBlue},
        {IDC_FLASH_COLOR_SPIN, FleshSpin::FlashColour},
    };
    const auto found = std::find_if(std::begin(kSpins), std::end(kSpins),
                                    [&](const auto& entry) { return entry.id == click->id; });
    if (found == std::end(kSpins)) return std::nullopt;
    rules_.Spin(found->spin, click->delta);
    Refresh();
    return 1;  // the page set the position itself
}

// ---- "Advanced" ----

CPropAdvanced::CPropAdvanced(SettingsPagesHost& host)
    : ui::SheetPage(IDD_ADVANCED_PAGE), host_(host), rules_(host.Settings(), host.Camera()) {}

void CPropAdvanced::DoDataExchange(ui::DataExchange& dx) {
    AdvancedFields& f = rules_.fields();
    ui::ExchangeText(dx, IDC_LIVE_SHARPNESS, f.liveSharpness);
    ui::ExchangeText(dx, IDC_FLASH_SHARPNESS, f.flashSharpness);
    ui::ExchangeRadio(dx, {IDC_FOCUS_MANUAL, IDC_FOCUS_AUTO}, f.focusMode);
    ui::ExchangeRadio(dx, {IDC_METERING_WIDE, IDC_METERING_CENTER}, f.exposureMode);
    ui::ExchangeCheck(dx, IDC_LOCK_ZOOM, f.lockZoom);
    ui::ExchangeCheck(dx, IDC_LOCK_IRIS, f.lockIris);
    ui::ExchangeCheck(dx, IDC_LOCK_COLOR, f.lockColour);
    ui::ExchangeRadio(dx, {IDC_PREVIEW_CAPTURE_NO, IDC_PREVIEW_CAPTURE_YES}, f.previewCapture);
    ui::ExchangeCheck(dx, IDC_ENTRUST_COMPATIBLE, f.entrust);
    ui::ExchangeText(dx, IDC_FIRMWARE_VERSION, f.firmwareText);
}

bool CPropAdvanced::OnInitDialog() {
    SetSpinRange(hwnd(), IDC_LIVE_SHARPNESS_SPIN, kSharpnessRange);
    SetSpinRange(hwnd(), IDC_FLASH_SHARPNESS_SPIN, kSharpnessRange);
    rules_.Initialise();
    Refresh();
    return true;
}

void CPropAdvanced::Refresh() {
    SetSpinPosition(hwnd(), IDC_LIVE_SHARPNESS_SPIN, rules_.fields().liveSharpness);
    SetSpinPosition(hwnd(), IDC_FLASH_SHARPNESS_SPIN, rules_.fields().flashSharpness);
    UpdateData(false);
}

bool CPropAdvanced::OnCommand(int id, int notifyCode, HWND) {
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDC_FOCUS_AUTO:
            rules_.ChooseAutoFocus();
            break;
        case IDC_FOCUS_MANUAL:
            rules_.ChooseManualFocus();
            break;
        case IDC_METERING_CENTER:
            rules_.ChooseCenterMetering();
            break;
        case IDC_METERING_WIDE:
            rules_.ChooseWideMetering();
            break;
        case IDC_LOCK_ZOOM:
        case IDC_LOCK_IRIS:
        case IDC_LOCK_COLOR:
        case IDC_PREVIEW_CAPTURE_NO:
        case IDC_PREVIEW_CAPTURE_YES:
        case IDC_ENTRUST_COMPATIBLE:
            UpdateData(true);
            rules_.TakeChoices();
            return true;
        case IDC_PAGE_DEFAULTS:
            rules_.PageDefaults();
            break;
        default:
            return false;
    }
    Refresh();
    return true;
}

std::optional<LRESULT> CPropAdvanced::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::optional<SpinClick> click = SpinClickOf(message, lParam);
    if (!click) return ui::SheetPage::OnMessage(message, wParam, lParam);
    if (click->id == IDC_LIVE_SHARPNESS_SPIN) {
        rules_.StepLiveSharpness(click->delta);
    } else if (click->id == IDC_FLASH_SHARPNESS_SPIN) {
        rules_.StepFlashSharpness(click->delta);
    } else {
        return std::nullopt;
    }
    Refresh();
    return 1;
}

// ---- "Capture Type" ----

CCaptureType::CCaptureType(SettingsPagesHost& host)
    : ui::SheetPage(IDD_CAPTURE_TYPE_PAGE), host_(host), rules_(host.Settings()) {}

void CCaptureType::DoDataExchange(ui::DataExchange& dx) {
    CaptureTypeFields& f = rules_.fields();
    ui::ExchangeRadio(dx, {IDC_CAPTURE_CLIPBOARD, IDC_CAPTURE_JPG, IDC_CAPTURE_BMP}, f.captureType);
    // A rejected entry leaves the member at the last factor accepted, which
    // closing the page, "Select Path" and leaving the page then store.
    ui::ExchangeText(dx, IDC_COMPRESSION_FACTOR, f.compressionFactor,
                     kCompressionTypedRange.minimum, kCompressionTypedRange.maximum);
    ui::ExchangeRadio(dx, {IDC_FIXED_FILE_NAME, IDC_USER_FILE_NAME}, f.fileNaming);
    ui::ExchangeText(dx, IDC_OUTPUT_PATH, f.path);
}

bool CCaptureType::OnInitDialog() {
    rules_.Initialise();
    Refresh();
    return true;
}

void CCaptureType::Refresh() {
    Enable(hwnd(), IDC_SELECT_PATH, rules_.fields().selectPathEnabled);
    filling_ = true;
    UpdateData(false);
    filling_ = false;
}

bool CCaptureType::OnCommand(int id, int notifyCode, HWND) {
    if (id == IDC_COMPRESSION_FACTOR && notifyCode == EN_CHANGE) {
        // The station's own refresh of the field is not typing.
        if (filling_) return true;
        if (UpdateData(true)) rules_.TakeCompressionFactor();
        return true;
    }
    if (notifyCode != BN_CLICKED) return false;
    switch (id) {
        case IDC_CAPTURE_CLIPBOARD:
        case IDC_CAPTURE_JPG:
        case IDC_CAPTURE_BMP:
            UpdateData(true);
            rules_.ChooseCaptureType(rules_.fields().captureType);
            return true;
        case IDC_FIXED_FILE_NAME:
            rules_.ChooseFixedFileName();
            break;
        case IDC_USER_FILE_NAME:
            rules_.ChooseUserFileName();
            break;
        case IDC_SELECT_PATH:
            UpdateData(true);
            if (SelectOutputPath(hwnd(), host_.Settings(), rules_.fields().captureType)) {
                rules_.ShowPath();
            }
            rules_.TakeCompressionFactor();
            break;
        default:
            return false;
    }
    Refresh();
    return true;
}

bool CCaptureType::OnKillActive() {
    UpdateData(true);
    return true;
}

// No message box while the page goes away: the controls are read as they
// stand and a factor outside 0..255 keeps the last accepted one.
void CCaptureType::CloseOrDestroy() {
    CaptureTypeFields& f = rules_.fields();
    f.path = ItemText(IDC_OUTPUT_PATH);
    const ui::IntegerEntry typed =
        ui::ReadIntegerEntry(ItemText(IDC_COMPRESSION_FACTOR), kCompressionTypedRange.minimum,
                             kCompressionTypedRange.maximum);
    if (typed.status == ui::IntegerEntryStatus::Accepted) f.compressionFactor = typed.value;
    rules_.Close();
}

std::optional<LRESULT> CCaptureType::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == WM_DESTROY) {
        CloseOrDestroy();
        return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    }
    return ui::SheetPage::OnMessage(message, wParam, lParam);
}

}  // namespace pd
