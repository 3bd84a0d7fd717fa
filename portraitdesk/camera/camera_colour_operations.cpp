// The colour side of the camera operations: gain reads, white balance, the live
// settings and the flash preparation.
#include <string>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/flash_bands.h"
#include "portraitdesk/camera/flash_iris_level.h"
#include "portraitdesk/camera/live_gain.h"

namespace pd {
namespace {

constexpr int32_t kWhiteAutoStatus = 0;
constexpr int32_t kWhiteFlashStatus = 2;
constexpr int32_t kWhiteHoldStatus = 5;
constexpr int32_t kFocusManualStatus = 3;
constexpr int32_t kExposureFlashStatus = 3;
constexpr int32_t kShutterFlashStatus = 5;
constexpr int32_t kGainFlashOddStatus = 1;
constexpr int32_t kGainFlashEvenStatus = 2;
// The iris status of position n reads n + 4.
constexpr int32_t kIrisStatusOffset = 4;

constexpr char kWhiteBalanceInstructions[] =
    "1.Position white or gray object in front of camera close to subject \r\n"
    "2.Zoom in so white objects is atleast 1/4 of screen size.\r\n"
    "3.Click OK and wait for beep to remove white object\r\n"
    "4.Repeat if necessary";

int32_t LowByte(int32_t value) { return value & 0xFF; }

}  // namespace

// Each gain is read twice; the second read, after a longer pause, is the one kept.
void CameraOperations::ReadGains() {
    SendCommand(vc::VcCmdReadRedGain);
    Pause(30);
    camera_.GetControl(vc::VcCtlData);
    Pause(30);
    SendCommand(vc::VcCmdReadRedGain, 0);
    Pause(300);
    state_.measuredRedGain = LowByte(camera_.GetControl(vc::VcCtlData));
    Pause(30);

    SendCommand(vc::VcCmdReadBlueGain);
    Pause(30);
    camera_.GetControl(vc::VcCtlData2);
    Pause(30);
    SendCommand(vc::VcCmdReadBlueGain);
    Pause(150);
    state_.measuredBlueGain = LowByte(camera_.GetControl(vc::VcCtlData2));
    Pause(30);
}

void CameraOperations::TakeMeasuredGainsAsLockGains() {
    settings_.redLockGain = state_.measuredRedGain;
    settings_.blueLockGain = state_.measuredBlueGain;
}

// After an automatic balance: the offsets start again from 0 and the gains the
// camera found become the locked gains, held from now on.
void CameraOperations::LockMeasuredWhiteBalance() {
    settings_.redPreviewOffset = 0;
    settings_.bluePreviewOffset = 0;
    settings_.autoWhite = 1;
    ReadGains();
    TakeMeasuredGainsAsLockGains();
    SendCommand(vc::VcCmdWhiteHold);
    WaitForStatus(kStatusWhiteBalance, kWhiteHoldStatus);
}

void CameraOperations::ApplyLiveSettings() {
    SendCommandWithData(vc::VcCmdSetChroma, settings_.chromaLevel);
    WaitForStatus(kStatusChroma, settings_.chromaLevel);
    SendCommandWithData(vc::VcCmdSetSharpness, settings_.sharpness);
    WaitForStatus(kStatusSharpness, settings_.sharpness);

    if (settings_.autoWhite == 0) {
        // Balance automatically once, then lock the gains found.
        for (int i = 0; i < 2; ++i) {
            SendCommand(vc::VcCmdWhiteAuto);
            WaitForStatus(kStatusWhiteBalance, kWhiteAutoStatus);
            Pause(200);
        }
        LockMeasuredWhiteBalance();
    } else if (settings_.autoWhite == 1 || settings_.autoWhite == 2) {
        // Locked gains plus the operator's offsets.
        SendCommand(vc::VcCmdWhiteHold);
        WaitForStatus(kStatusWhiteBalance, kWhiteHoldStatus);
        SetControl(vc::VcCtlData, LiveGain(settings_.redPreviewOffset, settings_.redLockGain));
        Pause(20);
        SendCommand(vc::VcCmdSetRedGain);
        Pause(20);
        for (int i = 0; i < 2; ++i) {
            SetControl(vc::VcCtlData,
                       LiveGain(settings_.bluePreviewOffset, settings_.blueLockGain));
            Pause(100);
            SendCommand(vc::VcCmdSetBlueGain);
            Pause(50);
        }
    }
}

void CameraOperations::AccurateWhiteBalance() {
    if (state_.cameraIdentified) {
        messages_.Show(kWhiteBalanceInstructions, "Accurate White Balance",
                       MessageIcon::Information);
        SendCommand(vc::VcCmdWhiteAuto);
        Pause(500);
        SendCommand(vc::VcCmdWhiteAuto);
        WaitForStatus(kStatusWhiteBalance, kWhiteAutoStatus);
        Pause(500);
        LockMeasuredWhiteBalance();
        messages_.Beep(300, 250);
        return;
    }
    // Other cameras: the legacy two-step balance, without status checks.
    SendCommand(vc::VcCmdWhiteStepA);
    Pause(700);
    SendCommand(vc::VcCmdWhiteStepB);
    Pause(700);
    settings_.redPreviewOffset = 0;
    settings_.bluePreviewOffset = 0;
    messages_.Beep(1000, 50);
    settings_.autoWhite = 1;
    ReadGains();
    TakeMeasuredGainsAsLockGains();
    SendCommand(vc::VcCmdWhiteHold);
    Pause(50);
    SendCommand(vc::VcCmdWhiteHold);
}

void CameraOperations::SetDistanceBandFromIris() {
    if (const auto band = DistanceBandFromIrisLevel(settings_.flashIrisLevel)) {
        state_.distanceBand = *band;
    }
}

void CameraOperations::PrepareFlashExposure() {
    SendCommand(vc::VcCmdWhiteFlash);
    WaitForStatus(kStatusWhiteBalance, kWhiteFlashStatus);
    SendCommand(vc::VcCmdWhiteHold);
    WaitForStatus(kStatusWhiteBalance, kWhiteHoldStatus);
    SendCommand(vc::VcCmdFocusManual);
    WaitForStatus(kStatusFocus, kFocusManualStatus);
    SendCommand(vc::VcCmdExposureFlash);
    WaitForStatus(kStatusExposure, kExposureFlashStatus);
    SendCommand(vc::VcCmdShutterFlash);
    WaitForStatus(kStatusShutter, kShutterFlashStatus);
    // A stored level outside 1..32 has no iris position of its own.
    const int32_t level = FlashIrisLevelForCapture(settings_.flashIrisLevel);
    if (level % 2 != 0) {
        SendCommand(vc::VcCmdGainFlashOdd);
        WaitForStatus(kStatusGain, kGainFlashOddStatus);
    } else {
        SendCommand(vc::VcCmdGainFlashEven);
        WaitForStatus(kStatusGain, kGainFlashEvenStatus);
    }
    SendCommandWithData(vc::VcCmdSetChroma, settings_.flashChromaLevel);
    // Iris positions are half as fine as the flash iris levels.
    const int32_t irisPosition = FlashIrisPosition(level);
    SendCommand(vc::VcCmdIrisPosition + irisPosition);
    WaitForStatus(kStatusIris, irisPosition + kIrisStatusOffset);
    SendCommandWithData(vc::VcCmdSetSharpness, settings_.flashSharpness);
    WaitForStatus(kStatusSharpness, settings_.flashSharpness);
}

void CameraOperations::PrepareFlashColour() {
    SendCommand(vc::VcCmdWhiteHold);
    WaitForStatus(kStatusWhiteBalance, kWhiteHoldStatus);

    // A band outside 1..8 (never set, or a level beyond the tables) is replaced
    // by the band of the flash iris level limited to 1..32; the stored band stays.
    int32_t band = state_.distanceBand;
    if (band < kFirstDistanceBand || band > kLastDistanceBand) {
        const int32_t level = FlashIrisLevelForCapture(settings_.flashIrisLevel);
        band = DistanceBandFromIrisLevel(level).value_or(kLastDistanceBand);
    }
    const FlashLight light =
        settings_.flashColorCorrection == 1 ? FlashLight::Fluorescent : FlashLight::Default;
    const GainDelta delta = FlashColourDelta(band, light);
    const int32_t red = state_.flashBaseRedGain + settings_.redFlashOffset + delta.red;
    const int32_t blue = state_.flashBaseBlueGain + settings_.blueFlashOffset + delta.blue;

    SetControl(vc::VcCtlData, red);
    Pause(50);
    SendCommand(vc::VcCmdSetRedGain);
    Pause(50);
    SetControl(vc::VcCtlData, blue);
    Pause(50);
    SendCommand(vc::VcCmdSetBlueGain);
    Pause(100);
    SetControl(vc::VcCtlData, settings_.flashChromaLevel);
    Pause(50);
    SendCommand(vc::VcCmdSetChromaDirect);
}

void CameraOperations::AfterCapture(bool atStartup) {
    bool apply = false;
    if (settings_.flashCapture == 1) {
        SendCommand(vc::VcCmdReadyCheck);
        Pause(100);
        // The live settings come back only while the flash is still selected.
        apply = settings_.flashCapture == 1;
    } else {
        apply = atStartup;
    }
    if (!apply) return;
    Pause(25);
    ApplyLiveSettings();
    state_.previewRunning = true;
}

}  // namespace pd
