// The simulated portrait camera behind VCIORX2.dll: control registers, the command
// vocabulary with its status registers, the motor zoom, iris, colour gains, flash,
// rendered frames and the face record, plus the configured faults. One method per
// library call; results are 0 for success or one of the SimResult codes.
#pragma once

#include <cstdint>
#include <map>

#include "camsim/call_log.h"
#include "camsim/camera_status.h"
#include "camsim/scene_renderer.h"
#include "camsim/sim_clock.h"
#include "camsim/sim_config.h"
#include "camsim/zoom_motor.h"
#include "portraitdesk/camera/vc_controls.h"

namespace camsim {

enum SimResult : int32_t {
    kSimOk = 0,
    kSimNoCamera = 1,        // not open, unplugged, or the open failed
    kSimBadArgument = 2,     // a null pointer
    kSimBufferTooSmall = 3,  // the frame does not fit; nothing was written
    kSimStreamStopped = 4,   // stream mode 0: no frames
};

// Live brightness (iris) levels; each step changes the picture by 5 %.
constexpr int32_t kIrisLevelMin = 0;
constexpr int32_t kIrisLevelMax = 24;
constexpr int32_t kIrisLevelDefault = 12;

// Colour gains the automatic white balance settles on under the backdrop light, and
// the gains that render a flash still neutral.
constexpr int32_t kAutoRedGain = 170;
constexpr int32_t kAutoBlueGain = 110;
constexpr int32_t kFlashNeutralRedGain = 211;
constexpr int32_t kFlashNeutralBlueGain = 81;
// A fired flash lights the subject this much more than the live exposure.
constexpr double kFlashBrightness = 1.35;

class SimCamera {
public:
    SimCamera(const SimClock& clock, SimConfig config);

    // Takes a new configuration (the library reads it again at every open). The
    // camera's state is kept; a camera that was never powered starts from it.
    void Configure(const SimConfig& config);

    int32_t Open();
    int32_t Close();
    int32_t SetControlValue(int32_t control, int32_t value, int32_t size);
    int32_t GetControlValue(int32_t control, int32_t* value, int32_t size, int32_t* reserved);
    int32_t GetImage(uint8_t* pixels, uint32_t bufferSize, int32_t* reserved);
    int32_t GetFaceInfo(vc::VcFaceInfo* info);

    // State a test may look at directly.
    int32_t ZoomPosition() const { return zoom_.Position(clock_.NowMs()); }
    int32_t IrisLevel() const { return irisLevel_; }
    int32_t RedGain() const { return redGain_; }
    int32_t BlueGain() const { return blueGain_; }
    int32_t FlashStart() const { return flashStart_; }
    int32_t FlashEnd() const { return flashEnd_; }
    int32_t FrameDelay() const { return frameDelay_; }
    int32_t Metering() const { return metering_; }
    int32_t KeySteps() const { return keySteps_; }
    int32_t FlashesFired() const { return flashesFired_; }
    // The scene the next frame would show (its size follows the current mode).
    SceneState CurrentScene() const;

private:
    int32_t DoOpen();
    int32_t DoSet(int32_t control, int32_t value);
    int32_t DoGet(int32_t control, int32_t* value);
    int32_t DoGetImage(uint8_t* pixels, uint32_t bufferSize);
    int32_t DoGetFaceInfo(vc::VcFaceInfo* info);

    // False (and the camera closed) while unplugged; remembers that power was lost.
    bool Present();
    void PowerOn();
    void RunCommand(int32_t opcode);
    void SetStatus(StatusKind kind, int32_t value);
    int32_t Register(int32_t control) const;
    bool StillSize() const;

    const SimClock& clock_;
    SimConfig config_;
    CallLog log_;

    bool open_ = false;
    bool powered_ = false;  // false until the first open, and again after an unplug
    std::map<int32_t, int32_t> registers_;
    StatusBoard status_;
    ZoomMotor zoom_;
    int32_t irisLevel_ = kIrisLevelDefault;
    int32_t redGain_ = kAutoRedGain;
    int32_t blueGain_ = kAutoBlueGain;
    int32_t flashStart_ = 0;
    int32_t flashEnd_ = 0;
    int32_t frameDelay_ = 0;
    int32_t metering_ = vc::VcCmdMeteringCenter;
    int32_t readyChecks_ = 0;
    int32_t keySteps_ = 0;
    bool flashArmed_ = false;
    int32_t flashesFired_ = 0;
    bool frameDelivered_ = false;
    FaceRecord lastFace_;
};

}  // namespace camsim
