#include "portraitdesk/camera/camera_operations.h"

#include <array>
#include <string>

#include "portraitdesk/camera/subject_distance.h"

namespace pd {
namespace {

struct StatusQuery {
    int32_t opcode;
    const char* timeoutTitle;
};

// Indexed by StatusKind 0..7. Sharpness times out as "Aperture Timeout": the
// operator knows that message by that name.
constexpr std::array<StatusQuery, 8> kStatusQueries = {{
    {vc::VcQryFocus, "Focus Timeout"},
    {vc::VcQryWhite, "White Balance Timeout"},
    {vc::VcQryExposure, "Auto Exposure Timeout"},
    {vc::VcQryIris, "Iris Timeout"},
    {vc::VcQryGain, "Gain Timeout"},
    {vc::VcQryShutter, "Shutter Timeout"},
    {vc::VcQrySharpness, "Aperture Timeout"},
    {vc::VcQryChroma, "Chroma Gain Timeout"},
}};

constexpr int32_t kStatusRetries = 20;
// Sharpness confirmations later than this retry index are reported even when they
// arrive.
constexpr int32_t kSharpnessLateRetry = 10;

constexpr int32_t kIdentifiedCameraType = 3;
constexpr int32_t kFocusAutoStatus = 2;
constexpr int32_t kFlashBaseRed = 211;
constexpr int32_t kFlashBaseBlue = 81;
constexpr int32_t kOpenArg52Value = 180;

}  // namespace

CameraOperations::CameraOperations(CameraPort& camera, Clock& clock, OperatorMessages& messages,
                                   CameraSettings& settings, CameraState& state, CameraHost& host)
    : camera_(camera),
      clock_(clock),
      messages_(messages),
      settings_(settings),
      state_(state),
      host_(host) {}

void CameraOperations::SetControl(int32_t control, int32_t value) {
    camera_.SetControl(control, value, 4);
}

void CameraOperations::Pause(uint32_t ms) { clock_.Pause(ms); }

void CameraOperations::SendCommand(int32_t opcode, int32_t size) {
    camera_.SetControl(vc::VcCtlCommand, opcode, size);
}

void CameraOperations::SendCommandWithData(int32_t opcode, int32_t data) {
    SetControl(vc::VcCtlData, data);
    SendCommand(opcode);
}

void CameraOperations::WriteData(int32_t data) { SetControl(vc::VcCtlData, data); }

int32_t CameraOperations::ReadData() { return camera_.GetControl(vc::VcCtlData); }

int32_t CameraOperations::Query(int32_t opcode) {
    SendCommand(opcode);
    return camera_.GetControl(vc::VcCtlData);
}

void CameraOperations::WaitForStatus(int32_t kind, int32_t expected) {
    if (kind == kStatusNone) return;
    if (kind < 0 || kind >= static_cast<int32_t>(kStatusQueries.size())) {
        messages_.Show("Default Value Not Found", "Default error");
        return;
    }
    const StatusQuery& status = kStatusQueries[static_cast<size_t>(kind)];
    bool matched = Query(status.opcode) == expected;
    int32_t lastRetry = -1;  // index of the retry the loop ended on; -1 when none ran
    for (int32_t retry = 0; !matched && retry < kStatusRetries; ++retry) {
        lastRetry = retry;
        const int32_t reading = Query(status.opcode);
        Pause(5);
        matched = reading == expected;
    }
    const bool report = kind == kStatusSharpness ? lastRetry > kSharpnessLateRetry : !matched;
    if (report) messages_.Show(std::to_string(lastRetry), status.timeoutTitle);
}

void CameraOperations::IdentifyCamera() {
    SendCommand(vc::VcCmdIdentify);
    Pause(10);
    const int32_t model = camera_.GetControl(vc::VcCtlData);
    state_.cameraType = kIdentifiedCameraType;
    // Assigned rather than only set, so that a reconnection to another camera
    // chooses the tables of the camera really attached.
    state_.cameraIdentified = model == vc::kModelCode1135 || model == vc::kModelCode1600;
    if (!state_.cameraIdentified) {
        messages_.Show("Camera Not Identified", "Camera Not Idendified");
    }
    if (settings_.flashCapture == 1) {
        UpdateSubjectDistance(settings_.flashIrisLevel, state_);
        host_.RefreshControls();
    } else {
        state_.subjectDistanceText = "N.A.";
    }
}

// Ready handshake. After the first check up to nine repetitions follow, and only
// the readings of repetitions 1 to 8 are looked at: a camera still not ready after
// the eighth gets a ninth repetition (its reading ignored) and then the error, so
// a camera that never answers costs 9 x 100 ms.
void CameraOperations::WaitForReady() {
    constexpr int32_t kCheckedRepetitions = 8;
    SendCommand(vc::VcCmdReadyCheck);
    if (camera_.GetControl(vc::VcCtlData2) == vc::kReadyValue) return;
    for (int32_t repetition = 1; repetition <= kCheckedRepetitions + 1; ++repetition) {
        SendCommand(vc::VcCmdReadyCheck);
        Pause(100);
        const bool ready = camera_.GetControl(vc::VcCtlData2) == vc::kReadyValue;
        if (ready && repetition <= kCheckedRepetitions) return;
    }
    messages_.Beep(200, 500);
    messages_.Show("Error 101 in Init_Camera", "Error 101");
}

// Focus handshake, counted like the ready handshake: readings of repetitions 1 to 9
// are looked at, the tenth repetition runs unchecked and is followed by the message.
void CameraOperations::WaitForAutoFocus() {
    constexpr int32_t kCheckedRepetitions = 9;
    if (Query(vc::VcQryFocus) == kFocusAutoStatus) return;
    settings_.autoFocus = 1;
    for (int32_t repetition = 1; repetition <= kCheckedRepetitions + 1; ++repetition) {
        SendCommand(vc::VcCmdFocusAuto);
        Pause(100);
        SendCommand(vc::VcQryFocus);
        Pause(100);
        const bool focused = camera_.GetControl(vc::VcCtlData) == kFocusAutoStatus;
        Pause(5);
        if (focused && repetition <= kCheckedRepetitions) return;
    }
    messages_.Show("Auto Focus Off", "OFF");
    messages_.Beep(200, 500);
}

void CameraOperations::InitCamera() {
    Pause(50);
    if (settings_.autoExposureMode == 1) {
        SendCommand(vc::VcCmdMeteringCenter);
    } else if (settings_.autoExposureMode == 0) {
        SendCommand(vc::VcCmdMeteringWide);
    }
    WaitForReady();
    SendCommand(vc::VcCmdReadyCheck);
    WaitForAutoFocus();
    SendCommandWithData(vc::VcCmdSetSharpness, settings_.sharpness);
    WaitForStatus(kStatusSharpness, settings_.sharpness);
    state_.flashBaseRedGain = kFlashBaseRed;
    state_.flashBaseBlueGain = kFlashBaseBlue;
    // Back to the zoom of the last session.
    SetControl(vc::VcCtlData, settings_.zoomPosition);
    Pause(20);
    SendCommand(vc::VcCmdMoveZoom);
    Pause(20);
}

bool CameraOperations::ReconnectCamera() {
    camera_.Close();
    Pause(20);
    if (camera_.Open() != 0) return false;
    if (camera_.SetControl(vc::VcCtlOpenArg25, 1, 4) != 0) return false;
    Pause(10);
    SetControl(vc::VcCtlOpenArg52, kOpenArg52Value);
    IdentifyCamera();
    host_.LoadIniSettings();
    InitCamera();
    SetPreviewMode();
    return true;
}

// "Zoom Position" is both the zoom the station works with and the one it saves.
void CameraOperations::StoreZoomPosition() { ReadZoomPosition(); }

void CameraOperations::ReadZoomPosition() {
    SendCommand(vc::VcCmdReadZoom);
    Pause(20);
    settings_.zoomPosition = camera_.GetControl(vc::VcCtlData);
    Pause(20);
}

void CameraOperations::WriteZoomPosition() {
    SetControl(vc::VcCtlData, settings_.zoomPosition);
    Pause(20);
    SendCommand(vc::VcCmdMoveZoom);
    Pause(20);
}

int32_t CameraOperations::ReadIrisLevel() { return Query(vc::VcCmdReadIris); }

void CameraOperations::StartFaceDetection() {
    SetControl(vc::VcCtlFaceDetect, 1);
    state_.faceFindingOn = true;
}

// The detection is switched off twice, once on each side of the flag change.
void CameraOperations::StopFaceFinding() {
    SetControl(vc::VcCtlFaceDetect, 0);
    state_.faceFindingOn = false;
    SetControl(vc::VcCtlFaceDetect, 0);
}

void CameraOperations::SetPreviewMode() {
    SetControl(vc::VcCtlStreamMode, vc::VcStreamStop);
    SetControl(vc::VcCtlFrameWidth, vc::kPreviewWidth);
    SetControl(vc::VcCtlFrameHeight, vc::kPreviewHeight);
    SetControl(vc::VcCtlOutWidth, vc::kPreviewWidth);
    SetControl(vc::VcCtlOutHeight, vc::kPreviewHeight);
    SetControl(vc::VcCtlModeArg2, 0);
    SetControl(vc::VcCtlModeArg3, 0);
    SetControl(vc::VcCtlModeArg13, 2);
    SetControl(vc::VcCtlStreamMode, vc::VcStreamPreview);
}

// The still is taken with face detection on, so the face record describes it.
void CameraOperations::SetStillMode() {
    SetControl(vc::VcCtlFaceDetect, 1);
    SetControl(vc::VcCtlStillArg130, 0);
    SetControl(vc::VcCtlStreamMode, vc::VcStreamStop);
    SetControl(vc::VcCtlFrameWidth, vc::kStillWidth);
    SetControl(vc::VcCtlFrameHeight, vc::kStillHeight);
    SetControl(vc::VcCtlOutWidth, vc::kStillWidth);
    SetControl(vc::VcCtlOutHeight, vc::kStillHeight);
    SetControl(vc::VcCtlModeArg2, 0);
    SetControl(vc::VcCtlModeArg3, 0);
    SetControl(vc::VcCtlModeArg13, 2);
    SetControl(vc::VcCtlStreamMode, vc::VcStreamStill);
}

}  // namespace pd
