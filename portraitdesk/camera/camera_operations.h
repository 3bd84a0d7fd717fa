// The composite camera operations of the station: status handshakes, start-up and
// reconnection, zoom transfer, white balance and gains, flash preparation and the
// two streaming modes. Each is a fixed sequence of control writes, reads and
// pauses; missing confirmations only produce operator messages and the sequence
// goes on.
#pragma once

#include <cstdint>

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/camera/camera_settings.h"
#include "portraitdesk/camera/camera_state.h"

namespace pd {

// What the operations need from the main dialog.
class CameraHost {
public:
    virtual ~CameraHost() = default;
    // Refreshes the dialog's controls from its members.
    virtual void RefreshControls() = 0;
    // Loads the settings from the INI file into the members.
    virtual void LoadIniSettings() = 0;
};

// The kinds of WaitForStatus; kStatusNone waits for nothing.
enum StatusKind : int32_t {
    kStatusFocus = 0,
    kStatusWhiteBalance = 1,
    kStatusExposure = 2,
    kStatusIris = 3,
    kStatusGain = 4,
    kStatusShutter = 5,
    kStatusSharpness = 6,
    kStatusChroma = 7,
    kStatusNone = 9,
};

class CameraOperations {
public:
    CameraOperations(CameraPort& camera, Clock& clock, OperatorMessages& messages,
                     CameraSettings& settings, CameraState& state, CameraHost& host);

    // Command primitives: data goes to VcCtlData before the opcode goes to
    // VcCtlCommand; a query sends the opcode and reads VcCtlData.
    void SendCommand(int32_t opcode, int32_t size = 4);
    void SendCommandWithData(int32_t opcode, int32_t data);
    int32_t Query(int32_t opcode);
    // The data register alone: an operand written ahead of a later command, and
    // a result read some time after its command.
    void WriteData(int32_t data);
    int32_t ReadData();
    // The fixed pauses between camera steps.
    void Pause(uint32_t ms);

    // Polls a status until it reads `expected` (kind is a StatusKind; other kinds
    // show an error).
    void WaitForStatus(int32_t kind, int32_t expected);

    void IdentifyCamera();
    void InitCamera();
    // Closes and reopens the camera, then identifies, reloads the INI settings,
    // initialises and restarts the preview. False when the camera did not reopen.
    bool ReconnectCamera();

    // Camera zoom into "Zoom Position" (the close and the lost-frame save use it).
    void StoreZoomPosition();
    // Camera zoom into / from "Zoom Position".
    void ReadZoomPosition();
    void WriteZoomPosition();
    // Live brightness level (iris reading).
    int32_t ReadIrisLevel();

    void ReadGains();
    void ApplyLiveSettings();
    void AccurateWhiteBalance();

    void SetDistanceBandFromIris();
    void PrepareFlashExposure();
    void PrepareFlashColour();
    void AfterCapture(bool atStartup);

    void StartFaceDetection();
    void StopFaceFinding();

    void SetPreviewMode();
    void SetStillMode();

private:
    void SetControl(int32_t control, int32_t value);
    void WaitForReady();
    void WaitForAutoFocus();
    void TakeMeasuredGainsAsLockGains();
    void LockMeasuredWhiteBalance();

    CameraPort& camera_;
    Clock& clock_;
    OperatorMessages& messages_;
    CameraSettings& settings_;
    CameraState& state_;
    CameraHost& host_;
};

}  // namespace pd
