#include "portraitdesk/dialogs/settings_pages_win.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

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

// ---- The page template ----

template <class Rules>
RulesPage<Rules>::RulesPage(const RulesPageTable<Rules>& table, Rules rules)
    : ui::SheetPage(table.templateId), table_(table), rules_(std::move(rules)) {}

template <class Rules>
void RulesPage<Rules>::DoDataExchange(ui::DataExchange& dx) {
    table_.exchange(dx, rules_.fields());
}

template <class Rules>
bool RulesPage<Rules>::OnInitDialog() {
    for (const auto& spin : table_.spins) SetSpinRange(hwnd(), spin.id, spin.range);
    rules_.Initialise();
    Refresh();
    return true;
}

template <class Rules>
void RulesPage<Rules>::Refresh() {
    const auto& fields = rules_.fields();
    for (const auto& spin : table_.spins) SetSpinPosition(hwnd(), spin.id, fields.*spin.value);
    for (const auto& control : table_.enables) Enable(hwnd(), control.id, fields.*control.enabled);
    filling_ = true;
    UpdateData(false);
    filling_ = false;
}

template <class Rules>
bool RulesPage<Rules>::OnCommand(int id, int notifyCode, HWND) {
    if (notifyCode != BN_CLICKED) return false;
    const auto button = std::find_if(table_.buttons.begin(), table_.buttons.end(),
                                     [&](const auto& entry) { return entry.id == id; });
    if (button == table_.buttons.end()) return false;
    if (button->readControlsFirst) UpdateData(true);
    button->rule(rules_, id);
    if (button->refreshAfter) Refresh();
    return true;
}

template <class Rules>
std::optional<LRESULT> RulesPage<Rules>::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::optional<SpinClick> click = SpinClickOf(message, lParam);
    if (!click) return ui::SheetPage::OnMessage(message, wParam, lParam);
    const auto spin = std::find_if(table_.spins.begin(), table_.spins.end(),
                                   [&](const auto& entry) { return entry.id == click->id; });
    if (spin == table_.spins.end()) return std::nullopt;
    spin->step(rules_, click->delta);
    Refresh();
    return 1;  // the page set the position itself
}

template class RulesPage<FleshTonesRules>;
template class RulesPage<AdvancedRules>;
template class RulesPage<CaptureTypeRules>;

namespace {

// ---- "Flesh Tones" ----

using FleshTonesTable = RulesPageTable<FleshTonesRules>;

template <FleshSpin spin>
void StepFleshTone(FleshTonesRules& rules, int32_t delta) {
    rules.Spin(spin, delta);
}

// The colour levels step within kChromaRange, the red and blue offsets within
// kColourOffsetRange (RangeOf).
const FleshTonesTable::Spin kFleshTonesSpins[] = {
    {IDC_LIVE_RED_SPIN, RangeOf(FleshSpin::LiveRed), &FleshTonesFields::liveRed,
     &StepFleshTone<FleshSpin::LiveRed>},
    {IDC_LIVE_BLUE_SPIN, RangeOf(FleshSpin::LiveBlue), &FleshTonesFields::liveBlue,
     &StepFleshTone<FleshSpin::LiveBlue>},
    {IDC_LIVE_COLOR_SPIN, RangeOf(FleshSpin::LiveColour), &FleshTonesFields::liveColour,
     &StepFleshTone<FleshSpin::LiveColour>},
    {IDC_FLASH_RED_SPIN, RangeOf(FleshSpin::FlashRed), &FleshTonesFields::flashRed,
     &StepFleshTone<FleshSpin::FlashRed>},
    {IDC_FLASH_BLUE_SPIN, RangeOf(FleshSpin::FlashBlue), &FleshTonesFields::flashBlue,
     &StepFleshTone<FleshSpin::FlashBlue>},
    {IDC_FLASH_COLOR_SPIN, RangeOf(FleshSpin::FlashColour), &FleshTonesFields::flashColour,
     &StepFleshTone<FleshSpin::FlashColour>},
};

void ChooseFlashCorrection(FleshTonesRules& rules, int id) {
    rules.ChooseFlashCorrection(id == IDC_FLASH_CORRECTION_FLUORESCENT ? 1 : 0);
}
void ChooseZoomSpeed(FleshTonesRules& rules, int id) { rules.ChooseZoomSpeed(id - IDC_ZOOM_SLOW); }

constexpr FleshTonesTable::Button kFleshTonesButtons[] = {
    {IDC_WHITE_AUTO, [](FleshTonesRules& r, int) { r.ChooseAutoWhite(); }, false, true},
    {IDC_WHITE_MANUAL, [](FleshTonesRules& r, int) { r.ChooseManualWhite(); }, true, true},
    {IDC_FLASH_CORRECTION_DEFAULT, &ChooseFlashCorrection, false, true},
    {IDC_FLASH_CORRECTION_FLUORESCENT, &ChooseFlashCorrection, false, true},
    {IDC_ZOOM_SLOW, &ChooseZoomSpeed, false, true},
    {IDC_ZOOM_MED, &ChooseZoomSpeed, false, true},
    {IDC_ZOOM_FAST, &ChooseZoomSpeed, false, true},
    {IDC_PAGE_DEFAULTS, [](FleshTonesRules& r, int) { r.PageDefaults(); }, false, true},
};

constexpr FleshTonesTable::EnabledBy kFleshTonesEnables[] = {
    {IDC_LIVE_RED_SPIN, &FleshTonesFields::liveRedBlueEnabled},
    {IDC_LIVE_BLUE_SPIN, &FleshTonesFields::liveRedBlueEnabled},
    {IDC_LIVE_COLOR_SPIN, &FleshTonesFields::liveColourEnabled},
};

void ExchangeFleshTones(ui::DataExchange& dx, FleshTonesFields& f) {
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

const FleshTonesTable kFleshTonesPage = {IDD_FLESH_TONES_PAGE, kFleshTonesSpins, kFleshTonesButtons,
                                         kFleshTonesEnables, &ExchangeFleshTones};

// ---- "Advanced" ----

using AdvancedTable = RulesPageTable<AdvancedRules>;

constexpr AdvancedTable::Spin kAdvancedSpins[] = {
    {IDC_LIVE_SHARPNESS_SPIN, kSharpnessRange, &AdvancedFields::liveSharpness,
     [](AdvancedRules& r, int32_t delta) { r.StepLiveSharpness(delta); }},
    {IDC_FLASH_SHARPNESS_SPIN, kSharpnessRange, &AdvancedFields::flashSharpness,
     [](AdvancedRules& r, int32_t delta) { r.StepFlashSharpness(delta); }},
};

// The lock boxes, "No"/"Yes" and "Entrust Compatible": the controls as they
// stand become the settings; the page shows nothing new.
void TakeChoices(AdvancedRules& rules, int) { rules.TakeChoices(); }

constexpr AdvancedTable::Button kAdvancedButtons[] = {
    {IDC_FOCUS_AUTO, [](AdvancedRules& r, int) { r.ChooseAutoFocus(); }, false, true},
    {IDC_FOCUS_MANUAL, [](AdvancedRules& r, int) { r.ChooseManualFocus(); }, false, true},
    {IDC_METERING_CENTER, [](AdvancedRules& r, int) { r.ChooseCenterMetering(); }, false, true},
    {IDC_METERING_WIDE, [](AdvancedRules& r, int) { r.ChooseWideMetering(); }, false, true},
    {IDC_LOCK_ZOOM, &TakeChoices, true, false},
    {IDC_LOCK_IRIS, &TakeChoices, true, false},
    {IDC_LOCK_COLOR, &TakeChoices, true, false},
    {IDC_PREVIEW_CAPTURE_NO, &TakeChoices, true, false},
    {IDC_PREVIEW_CAPTURE_YES, &TakeChoices, true, false},
    {IDC_ENTRUST_COMPATIBLE, &TakeChoices, true, false},
    {IDC_PAGE_DEFAULTS, [](AdvancedRules& r, int) { r.PageDefaults(); }, false, true},
};

void ExchangeAdvanced(ui::DataExchange& dx, AdvancedFields& f) {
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

constexpr AdvancedTable kAdvancedPage = {
    IDD_ADVANCED_PAGE, kAdvancedSpins, kAdvancedButtons, {}, &ExchangeAdvanced};

// ---- "Capture Type" ----

using CaptureTypeTable = RulesPageTable<CaptureTypeRules>;

// A capture type radio: the page reads which one is checked.
void ChooseCaptureType(CaptureTypeRules& rules, int) {
    rules.ChooseCaptureType(rules.fields().captureType);
}

constexpr CaptureTypeTable::Button kCaptureTypeButtons[] = {
    {IDC_CAPTURE_CLIPBOARD, &ChooseCaptureType, true, false},
    {IDC_CAPTURE_JPG, &ChooseCaptureType, true, false},
    {IDC_CAPTURE_BMP, &ChooseCaptureType, true, false},
    {IDC_FIXED_FILE_NAME, [](CaptureTypeRules& r, int) { r.ChooseFixedFileName(); }, false, true},
    {IDC_USER_FILE_NAME, [](CaptureTypeRules& r, int) { r.ChooseUserFileName(); }, false, true},
};

constexpr CaptureTypeTable::EnabledBy kCaptureTypeEnables[] = {
    {IDC_SELECT_PATH, &CaptureTypeFields::selectPathEnabled},
};

void ExchangeCaptureType(ui::DataExchange& dx, CaptureTypeFields& f) {
    ui::ExchangeRadio(dx, {IDC_CAPTURE_CLIPBOARD, IDC_CAPTURE_JPG, IDC_CAPTURE_BMP}, f.captureType);
    // A rejected entry leaves the member at the last factor accepted, which
    // closing the page, "Select Path" and leaving the page then store.
    ui::ExchangeText(dx, IDC_COMPRESSION_FACTOR, f.compressionFactor,
                     kCompressionTypedRange.minimum, kCompressionTypedRange.maximum);
    ui::ExchangeRadio(dx, {IDC_FIXED_FILE_NAME, IDC_USER_FILE_NAME}, f.fileNaming);
    ui::ExchangeText(dx, IDC_OUTPUT_PATH, f.path);
}

constexpr CaptureTypeTable kCaptureTypePage = {
    IDD_CAPTURE_TYPE_PAGE, {}, kCaptureTypeButtons, kCaptureTypeEnables, &ExchangeCaptureType};

}  // namespace

// ---- "Flesh Tones" ----

CPropAdjust::CPropAdjust(SettingsPagesHost& host)
    : RulesPage(kFleshTonesPage,
                FleshTonesRules(host.Settings(), host.CameraStatus(), host.Camera())),
      host_(host) {}

bool CPropAdjust::OnInitDialog() {
    RulesPage::OnInitDialog();
    HWND mainWindow = host_.MainWindow();
    RECT main = {};
    GetWindowRect(mainWindow, &main);
    mainWindowAtOpen_ = {main.left, main.top};
    if (HWND sheet = GetParent(hwnd())) MakeRoomLeftOf(mainWindow, sheet);
    return true;
}

std::optional<LRESULT> CPropAdjust::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        SetWindowPos(host_.MainWindow(), nullptr, mainWindowAtOpen_.x, mainWindowAtOpen_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return RulesPage::OnMessage(message, wParam, lParam);
}

// ---- "Advanced" ----

CPropAdvanced::CPropAdvanced(SettingsPagesHost& host)
    : RulesPage(kAdvancedPage, AdvancedRules(host.Settings(), host.Camera())) {}

// ---- "Capture Type" ----

CCaptureType::CCaptureType(SettingsPagesHost& host)
    : RulesPage(kCaptureTypePage, CaptureTypeRules(host.Settings())), host_(host) {}

bool CCaptureType::OnCommand(int id, int notifyCode, HWND control) {
    if (id == IDC_COMPRESSION_FACTOR && notifyCode == EN_CHANGE) {
        // The station's own refresh of the field is not typing.
        if (filling()) return true;
        if (UpdateData(true)) rules().TakeCompressionFactor();
        return true;
    }
    if (id == IDC_SELECT_PATH && notifyCode == BN_CLICKED) {
        UpdateData(true);
        if (SelectOutputPath(hwnd(), host_.Settings(), rules().fields().captureType)) {
            rules().ShowPath();
        }
        rules().TakeCompressionFactor();
        Refresh();
        return true;
    }
    return RulesPage::OnCommand(id, notifyCode, control);
}

bool CCaptureType::OnKillActive() {
    UpdateData(true);
    return true;
}

// No message box while the page goes away: the controls are read as they
// stand and a factor outside 0..255 keeps the last accepted one.
void CCaptureType::CloseOrDestroy() {
    CaptureTypeFields& f = rules().fields();
    f.path = ItemText(IDC_OUTPUT_PATH);
    const ui::IntegerEntry typed =
        ui::ReadIntegerEntry(ItemText(IDC_COMPRESSION_FACTOR), kCompressionTypedRange.minimum,
                             kCompressionTypedRange.maximum);
    if (typed.status == ui::IntegerEntryStatus::Accepted) f.compressionFactor = typed.value;
    rules().Close();
}

std::optional<LRESULT> CCaptureType::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == WM_DESTROY) {
        CloseOrDestroy();
        return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    }
    return RulesPage::OnMessage(message, wParam, lParam);
}

}  // namespace pd
