#include "portraitdesk/dialogs/settings_page_rules.h"

#include <algorithm>

#include "portraitdesk/camera/live_gain.h"
#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/imaging/image_output.h"

namespace pd {
namespace {

constexpr int32_t kWhiteHoldStatus = 5;

int32_t Limit(int32_t value, SpinRange range) {
    return std::clamp(value, range.minimum, range.maximum);
}

bool Within(int32_t value, SpinRange range) {
    return value >= range.minimum && value <= range.maximum;
}

int32_t Checked(int32_t boxState) { return boxState == 1 ? 1 : 0; }

}  // namespace

int32_t SpinStep(int32_t value, int32_t delta) {
    if (delta < 0) return value == INT32_MIN ? value : value - 1;
    return value == INT32_MAX ? value : value + 1;
}

SheetPlacement PlaceSheetLeftOf(int32_t mainLeft, int32_t mainTop, int32_t sheetWidth) {
    SheetPlacement placement;
    placement.sheetY = mainTop;
    const int64_t x = int64_t{mainLeft} - sheetWidth;
    if (x >= 0) {
        placement.sheetX = static_cast<int32_t>(x);
        return placement;
    }
    placement.moveMainWindow = true;
    placement.mainX = sheetWidth + 2;
    placement.sheetX = 2;
    return placement;
}

// ---- "Flesh Tones" ----

SpinRange RangeOf(FleshSpin spin) {
    return spin == FleshSpin::LiveColour || spin == FleshSpin::FlashColour ? kChromaRange
                                                                           : kColourOffsetRange;
}

void FleshTonesRules::Initialise() {
    fields_.flashColour = settings_.flashChromaLevel;
    fields_.liveColour = settings_.chromaLevel;
    fields_.flashRed = settings_.redFlashOffset;
    fields_.flashBlue = settings_.blueFlashOffset;
    fields_.liveRed = settings_.redPreviewOffset;
    fields_.liveBlue = settings_.bluePreviewOffset;
    fields_.flashDelay = settings_.flashDelay;
    fields_.zoomSpeed = settings_.ptzSpeed;
    fields_.whiteMode = settings_.autoWhite;
    fields_.flashCorrection = settings_.flashColorCorrection;
    if (settings_.autoWhite != 0) {
        fields_.liveRedBlueEnabled = true;
    } else {
        ClearLiveOffsets();
    }
}

void FleshTonesRules::ClearLiveOffsets() {
    settings_.redPreviewOffset = 0;
    settings_.bluePreviewOffset = 0;
    fields_.liveRed = 0;
    fields_.liveBlue = 0;
    fields_.liveRedBlueEnabled = false;
}

void FleshTonesRules::SendLiveGain(int32_t opcode, int32_t offset, int32_t lockGain) {
    camera_.SendCommandWithData(opcode, LiveGain(offset, lockGain));
}

void FleshTonesRules::Spin(FleshSpin spin, int32_t delta) {
    const SpinRange range = RangeOf(spin);
    auto step = [&](int32_t& member, int32_t& setting) {
        member = Limit(SpinStep(member, delta), range);
        setting = member;
    };
    switch (spin) {
        case FleshSpin::LiveRed:
            step(fields_.liveRed, settings_.redPreviewOffset);
            SendLiveGain(vc::VcCmdSetRedGain, settings_.redPreviewOffset, settings_.redLockGain);
            break;
        case FleshSpin::LiveBlue:
            step(fields_.liveBlue, settings_.bluePreviewOffset);
            SendLiveGain(vc::VcCmdSetBlueGain, settings_.bluePreviewOffset, settings_.blueLockGain);
            break;
        case FleshSpin::LiveColour:
            step(fields_.liveColour, settings_.chromaLevel);
            camera_.SendCommandWithData(vc::VcCmdSetChroma, settings_.chromaLevel);
            camera_.WaitForStatus(kStatusChroma, settings_.chromaLevel);
            break;
        case FleshSpin::FlashRed:
            step(fields_.flashRed, settings_.redFlashOffset);
            break;
        case FleshSpin::FlashBlue:
            step(fields_.flashBlue, settings_.blueFlashOffset);
            break;
        case FleshSpin::FlashColour:
            step(fields_.flashColour, settings_.flashChromaLevel);
            break;
    }
}

void FleshTonesRules::ChooseAutoWhite() {
    fields_.whiteMode = 0;
    settings_.autoWhite = 0;
    camera_.SendCommand(vc::VcCmdWhiteAuto);
    camera_.Pause(200);
    ClearLiveOffsets();
    fields_.liveColourEnabled = true;
    camera_.ReadGains();
    settings_.redLockGain = state_.measuredRedGain;
    settings_.blueLockGain = state_.measuredBlueGain;
    camera_.SendCommand(vc::VcCmdWhiteHold);
    camera_.WaitForStatus(kStatusWhiteBalance, kWhiteHoldStatus);
}

void FleshTonesRules::ChooseManualWhite() {
    settings_.autoWhite = 1;
    fields_.whiteMode = 1;
    camera_.ReadGains();
    // Locked so that the live offsets shown now give the gains measured now.
    settings_.redLockGain = state_.measuredRedGain - fields_.liveRed;
    settings_.blueLockGain = state_.measuredBlueGain - fields_.liveBlue;
    camera_.SendCommand(vc::VcCmdWhiteHold);
    camera_.Pause(50);
    fields_.liveRedBlueEnabled = true;
}

void FleshTonesRules::ChooseFlashCorrection(int32_t value) {
    settings_.flashColorCorrection = value == 1 ? 1 : 0;
    fields_.flashCorrection = settings_.flashColorCorrection;
}

void FleshTonesRules::ChooseZoomSpeed(int32_t value) {
    settings_.ptzSpeed = Limit(value, {0, 2});
    fields_.zoomSpeed = settings_.ptzSpeed;
}

void FleshTonesRules::PageDefaults() {
    settings_.autoWhite = 0;
    fields_.whiteMode = 0;
    camera_.SendCommand(vc::VcCmdWhiteAuto);
    camera_.Pause(200);
    ClearLiveOffsets();
    if (!Within(settings_.defaultChromaPreviewLevel, kChromaRange)) {
        settings_.defaultChromaPreviewLevel = kFallbackChromaLevel;
    }
    settings_.chromaLevel = settings_.defaultChromaPreviewLevel;
    fields_.liveColour = settings_.chromaLevel;
    fields_.liveColourEnabled = true;
    camera_.WriteData(settings_.chromaLevel);
    camera_.Pause(10);
    camera_.SendCommand(vc::VcCmdSetChromaDirect);
    camera_.Pause(250);
    // The flash defaults go to the camera at the next flash capture: they are
    // held to the ranges the page's spins allow.
    settings_.redFlashOffset = Limit(settings_.defaultRedFlashOffset, kColourOffsetRange);
    settings_.blueFlashOffset = Limit(settings_.defaultBlueFlashOffset, kColourOffsetRange);
    settings_.flashChromaLevel = Within(settings_.defaultChromaFlashLevel, kChromaRange)
                                     ? settings_.defaultChromaFlashLevel
                                     : kFallbackChromaLevel;
    fields_.flashRed = settings_.redFlashOffset;
    fields_.flashBlue = settings_.blueFlashOffset;
    fields_.flashColour = settings_.flashChromaLevel;
    settings_.flashDelay = kDefaultFlashDelay;
    fields_.flashDelay = kDefaultFlashDelay;
}

// ---- "Advanced" ----

int32_t SharpnessStep(int32_t value, int32_t delta) {
    if (delta < 0) return std::max(kLowestSteppedSharpness, SpinStep(value, delta));
    const int32_t raised = SpinStep(value, delta);
    return raised > kSharpnessRange.maximum ? kSharpnessAfterTop : raised;
}

void AdvancedRules::Initialise() {
    fields_.liveSharpness = settings_.sharpness;
    fields_.flashSharpness = settings_.flashSharpness;
    if (settings_.autoFocus == 1) {
        fields_.focusMode = 1;
        camera_.SendCommand(vc::VcCmdFocusAuto);
    } else {
        fields_.focusMode = 0;
        camera_.SendCommand(vc::VcCmdFocusManual);
    }
    if (settings_.autoExposureMode == 1) {
        fields_.exposureMode = 1;
        camera_.SendCommand(vc::VcCmdMeteringCenter);
    } else {
        fields_.exposureMode = 0;
        camera_.SendCommand(vc::VcCmdMeteringWide);
    }
    fields_.lockZoom = settings_.lockZoom;
    fields_.lockIris = settings_.lockIris;
    fields_.lockColour = settings_.colorCorrectionLock;
    camera_.SendCommand(vc::VcCmdReadFirmware);
    camera_.Pause(50);
    fields_.firmwareText = std::to_string(camera_.ReadData());
    fields_.previewCapture = settings_.previewCapture;
    fields_.entrust = settings_.badgePartnerCompatible;
}

void AdvancedRules::StepLiveSharpness(int32_t delta) {
    settings_.sharpness = SharpnessStep(settings_.sharpness, delta);
    fields_.liveSharpness = settings_.sharpness;
    camera_.SendCommandWithData(vc::VcCmdSetSharpness, settings_.sharpness);
    camera_.WaitForStatus(kStatusSharpness, settings_.sharpness);
    camera_.WaitForStatus(kStatusSharpness, settings_.sharpness);
}

void AdvancedRules::StepFlashSharpness(int32_t delta) {
    settings_.flashSharpness = SharpnessStep(settings_.flashSharpness, delta);
    fields_.flashSharpness = settings_.flashSharpness;
    camera_.Pause(20);
}

void AdvancedRules::ChooseAutoFocus() {
    camera_.SendCommand(vc::VcCmdFocusAuto);
    settings_.autoFocus = 1;
    fields_.focusMode = 1;
}

void AdvancedRules::ChooseManualFocus() {
    camera_.SendCommand(vc::VcCmdFocusManual);
    settings_.autoFocus = 0;
    fields_.focusMode = 0;
}

void AdvancedRules::ChooseCenterMetering() {
    camera_.SendCommand(vc::VcCmdMeteringCenter);
    settings_.autoExposureMode = 1;
    fields_.exposureMode = 1;
}

void AdvancedRules::ChooseWideMetering() {
    camera_.SendCommand(vc::VcCmdMeteringWide);
    settings_.autoExposureMode = 0;
    fields_.exposureMode = 0;
}

void AdvancedRules::TakeChoices() {
    settings_.lockZoom = Checked(fields_.lockZoom);
    settings_.lockIris = static_cast<uint8_t>(Checked(fields_.lockIris));
    settings_.colorCorrectionLock = fields_.lockColour;
    // A radio group with nothing checked leaves the choice as it was.
    if (fields_.previewCapture == 0 || fields_.previewCapture == 1) {
        settings_.previewCapture = fields_.previewCapture;
    }
    settings_.badgePartnerCompatible = fields_.entrust;
}

void AdvancedRules::PageDefaults() {
    // Factory values outside what the camera takes fall back to the built-in ones.
    const StationSettings builtIn;
    if (!Within(settings_.defaultSharpness, kSharpnessRange)) {
        settings_.defaultSharpness = builtIn.defaultSharpness;
    }
    if (!Within(settings_.defaultFlashSharpness, kSharpnessRange)) {
        settings_.defaultFlashSharpness = builtIn.defaultFlashSharpness;
    }
    settings_.sharpness = settings_.defaultSharpness;
    fields_.liveSharpness = settings_.sharpness;
    camera_.WriteData(settings_.sharpness);
    camera_.Pause(20);
    camera_.SendCommand(vc::VcCmdSetSharpness);
    camera_.Pause(50);
    settings_.flashSharpness = settings_.defaultFlashSharpness;
    fields_.flashSharpness = settings_.flashSharpness;
    settings_.autoExposureMode = 0;
    fields_.exposureMode = 0;
    camera_.SendCommand(vc::VcCmdMeteringWide);
    settings_.autoFocus = 1;
    fields_.focusMode = 1;
    camera_.SendCommand(vc::VcCmdFocusAuto);
    settings_.previewCapture = 1;
    fields_.previewCapture = 1;
}

// ---- "Capture Type" ----

void CaptureTypeRules::Initialise() {
    fields_.captureType = settings_.captureType;
    settings_.compressionFactor = Limit(settings_.compressionFactor, kCompressionOpenRange);
    fields_.compressionFactor = settings_.compressionFactor;
    fields_.selectPathEnabled = settings_.saveFileType != 0;
    fields_.fileNaming = settings_.saveFileType;
    fields_.path = settings_.path;
}

void CaptureTypeRules::ChooseCaptureType(int32_t index) {
    if (index < 0 || index > 2) return;
    fields_.captureType = index;
    settings_.captureType = index;
}

void CaptureTypeRules::ChooseFixedFileName() {
    settings_.saveFileType = 0;
    fields_.fileNaming = 0;
    fields_.selectPathEnabled = false;
}

void CaptureTypeRules::ChooseUserFileName() {
    settings_.saveFileType = 1;
    fields_.fileNaming = 1;
    fields_.selectPathEnabled = true;
}

void CaptureTypeRules::TakeCompressionFactor() {
    settings_.compressionFactor = Limit(fields_.compressionFactor, kCompressionTypedRange);
}

void CaptureTypeRules::ShowPath() { fields_.path = settings_.path; }

void CaptureTypeRules::Close() {
    settings_.compressionFactor = Limit(fields_.compressionFactor, kCompressionTypedRange);
    settings_.jpgFileName = JoinOutputFolder(fields_.path, kFixedJpegName);
}

}  // namespace pd
