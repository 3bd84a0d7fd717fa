#include "camsim/sim_camera.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace camsim {

namespace {

std::string Text(const char* format, long long a = 0, long long b = 0, long long c = 0,
                 long long d = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

double GainFactor(int32_t gain, int32_t neutral) {
    return std::clamp(static_cast<double>(gain) / neutral, 0.6, 1.4);
}

}  // namespace

SimCamera::SimCamera(const SimClock& clock, SimConfig config)
    : clock_(clock), config_(std::move(config)), log_(clock) {
    log_.SetPath(config_.logPath);
    PowerOn();
    powered_ = false;
}

void SimCamera::Configure(const SimConfig& config) {
    config_ = config;
    log_.SetPath(config_.logPath);
}

// ---- the six calls: each does its work, then logs one line ----

int32_t SimCamera::Open() {
    const int32_t result = DoOpen();
    log_.Append(Text("VcOpen -> %lld", result));
    return result;
}

int32_t SimCamera::Close() {
    zoom_.Stop(clock_.NowMs());
    open_ = false;
    log_.Append("VcClose -> 0");
    return kSimOk;
}

int32_t SimCamera::SetControlValue(int32_t control, int32_t value, int32_t size) {
    const int32_t result = DoSet(control, value);
    log_.Append(Text("VcSetControlValue %lld %lld %lld -> %lld", control, value, size, result));
    return result;
}

int32_t SimCamera::GetControlValue(int32_t control, int32_t* value, int32_t /*size*/,
                                   int32_t* reserved) {
    const int32_t result = DoGet(control, value);
    if (reserved != nullptr) *reserved = 0;
    if (result == kSimOk) {
        log_.Append(Text("VcGetControlValue %lld -> %lld", control, *value));
    } else {
        log_.Append(Text("VcGetControlValue %lld -> error %lld", control, result));
    }
    return result;
}

int32_t SimCamera::GetImage(uint8_t* pixels, uint32_t bufferSize, int32_t* reserved) {
    const int32_t result = DoGetImage(pixels, bufferSize);
    if (reserved != nullptr) *reserved = 0;
    log_.Append(Text("VcGetImage %lld -> %lld", bufferSize, result));
    return result;
}

int32_t SimCamera::GetFaceInfo(vc::VcFaceInfo* info) {
    const int32_t result = DoGetFaceInfo(info);
    if (result != kSimOk) {
        log_.Append(Text("VcGetFaceInfo -> error %lld", result));
    } else if (!info->found) {
        log_.Append("VcGetFaceInfo -> found 0");
    } else {
        log_.Append(Text("VcGetFaceInfo -> found 1 rect %lld %lld %lld %lld", info->faceLeft,
                         info->faceTop, info->faceRight, info->faceBottom) +
                    Text(" eyes %lld %lld", info->eyeX1, info->eyeX2));
    }
    return result;
}

// ---- the work ----

bool SimCamera::Present() {
    if (config_.unplugged || FileExists(config_.unplugFile)) {
        if (open_) zoom_.Stop(clock_.NowMs());
        open_ = false;
        powered_ = false;  // plugging back in powers the camera up afresh
        return false;
    }
    return true;
}

void SimCamera::PowerOn() {
    registers_.clear();
    // The camera wakes up streaming preview frames.
    registers_[vc::VcCtlStreamMode] = vc::VcStreamPreview;
    registers_[vc::VcCtlFrameWidth] = vc::kPreviewWidth;
    registers_[vc::VcCtlFrameHeight] = vc::kPreviewHeight;
    registers_[vc::VcCtlOutWidth] = vc::kPreviewWidth;
    registers_[vc::VcCtlOutHeight] = vc::kPreviewHeight;
    status_ = StatusBoard();
    status_.Set(StatusKind::Focus, config_.focusNeverAuto ? 0 : 2);
    zoom_ = ZoomMotor(config_.startZoom);
    irisLevel_ = kIrisLevelDefault;
    redGain_ = kAutoRedGain;
    blueGain_ = kAutoBlueGain;
    flashStart_ = flashEnd_ = frameDelay_ = 0;
    metering_ = vc::VcCmdMeteringCenter;
    readyChecks_ = 0;
    keySteps_ = 0;
    flashArmed_ = false;
    frameDelivered_ = false;
    lastFace_ = FaceRecord();
    powered_ = true;
}

int32_t SimCamera::DoOpen() {
    if (!Present()) return kSimNoCamera;
    if (!powered_) PowerOn();
    open_ = true;
    frameDelivered_ = false;
    return kSimOk;
}

int32_t SimCamera::DoSet(int32_t control, int32_t value) {
    if (!Present() || !open_) return kSimNoCamera;
    registers_[control] = value;
    if (control == vc::VcCtlCommand) RunCommand(value);
    if (control == vc::VcCtlFlashMode) flashArmed_ = value == 2;
    return kSimOk;
}

int32_t SimCamera::DoGet(int32_t control, int32_t* value) {
    if (value == nullptr) return kSimBadArgument;
    if (!Present() || !open_) return kSimNoCamera;
    *value = Register(control);
    return kSimOk;
}

int32_t SimCamera::Register(int32_t control) const {
    auto it = registers_.find(control);
    return it == registers_.end() ? 0 : it->second;
}

bool SimCamera::StillSize() const {
    const int32_t w = Register(vc::VcCtlFrameWidth);
    const int32_t h = Register(vc::VcCtlFrameHeight);
    if (w == vc::kStillWidth && h == vc::kStillHeight) return true;
    if (w == vc::kPreviewWidth && h == vc::kPreviewHeight) return false;
    // Half-way through a mode set-up the size follows the stream mode.
    return Register(vc::VcCtlStreamMode) == vc::VcStreamStill;
}

SceneState SimCamera::CurrentScene() const {
    SceneState scene;
    const bool still = StillSize();
    scene.width = still ? vc::kStillWidth : vc::kPreviewWidth;
    scene.height = still ? vc::kStillHeight : vc::kPreviewHeight;
    scene.zoom = ZoomPosition();
    scene.subjectDistanceFt = config_.subjectDistanceFt;
    scene.subjectPresent = !config_.noFace;
    scene.timeMs = clock_.NowMs();
    scene.brightness = 0.4 + 0.05 * irisLevel_;
    scene.redFactor = GainFactor(redGain_, kAutoRedGain);
    scene.blueFactor = GainFactor(blueGain_, kAutoBlueGain);
    scene.faults = config_.faults;
    return scene;
}

int32_t SimCamera::DoGetImage(uint8_t* pixels, uint32_t bufferSize) {
    if (!Present() || !open_) return kSimNoCamera;
    if (pixels == nullptr) return kSimBadArgument;
    const int32_t stream = Register(vc::VcCtlStreamMode);
    if (stream != vc::VcStreamPreview && stream != vc::VcStreamStill) return kSimStreamStopped;
    SceneState scene = CurrentScene();
    if (FrameBytes(scene) > bufferSize) return kSimBufferTooSmall;
    if (stream == vc::VcStreamStill && flashArmed_) {
        // The flash fires once: it lights the subject and the colour gains are
        // neutral for flash light at different values than for the backdrop light.
        scene.brightness = kFlashBrightness;
        scene.redFactor = GainFactor(redGain_, kFlashNeutralRedGain);
        scene.blueFactor = GainFactor(blueGain_, kFlashNeutralBlueGain);
        flashArmed_ = false;
        ++flashesFired_;
    }
    lastFace_ = RenderScene(scene, pixels);
    frameDelivered_ = true;
    return kSimOk;
}

int32_t SimCamera::DoGetFaceInfo(vc::VcFaceInfo* info) {
    if (info == nullptr) return kSimBadArgument;
    if (!Present() || !open_) return kSimNoCamera;
    // Without a frame since opening, the detector looks at what the lens sees now.
    const FaceRecord face = frameDelivered_ ? lastFace_ : DescribeFace(CurrentScene());
    const bool report = Register(vc::VcCtlFaceDetect) == 1 && face.found;
    info->found = report ? 1 : 0;
    info->faceLeft = report ? face.left : 0;
    info->faceTop = report ? face.top : 0;
    info->faceRight = report ? face.right : 0;
    info->faceBottom = report ? face.bottom : 0;
    info->eyeX1 = report ? face.eyeX1 : 0;
    info->eyeX2 = report ? face.eyeX2 : 0;
    return kSimOk;
}

void SimCamera::SetStatus(StatusKind kind, int32_t value) {
    const int32_t late = kind == StatusKind::Sharpness && config_.sharpnessLate > 0
                             ? config_.sharpnessLate
                             : config_.statusLate;
    status_.Set(kind, value, late);
}

// Opcodes 40..56 select iris position n = opcode - 40; 57 and above are commands of
// their own, so the iris positions end at 16.
void SimCamera::RunCommand(int32_t opcode) {
    using namespace vc;
    const uint64_t now = clock_.NowMs();
    const int32_t data = Register(VcCtlData);
    if (opcode >= VcCmdIrisPosition && opcode < VcCmdShutterFlash) {
        SetStatus(StatusKind::Iris, opcode - VcCmdIrisPosition + 4);
        return;
    }
    switch (opcode) {
        case VcCmdInit:
            zoom_.Stop(now);
            break;
        case VcCmdZoomInSlow:
            zoom_.Start(+1, kZoomSpeedSlow, now);
            break;
        case VcCmdZoomOutSlow:
            zoom_.Start(-1, kZoomSpeedSlow, now);
            break;
        case VcCmdZoomInMedium:
            zoom_.Start(+1, kZoomSpeedMedium, now);
            break;
        case VcCmdZoomOutMedium:
            zoom_.Start(-1, kZoomSpeedMedium, now);
            break;
        case VcCmdZoomInFast:
            zoom_.Start(+1, kZoomSpeedFast, now);
            break;
        case VcCmdZoomOutFast:
            zoom_.Start(-1, kZoomSpeedFast, now);
            break;
        case VcCmdZoomStop:
            zoom_.Stop(now);
            break;
        case VcCmdMoveZoom:
            zoom_.MoveTo(data, now);
            break;  // arrives at once
        case VcCmdReadZoom:
            registers_[VcCtlData] = zoom_.Position(now);
            break;
        case VcCmdIrisClose:
            irisLevel_ = std::max(kIrisLevelMin, irisLevel_ - 1);
            break;
        case VcCmdIrisOpen:
            irisLevel_ = std::min(kIrisLevelMax, irisLevel_ + 1);
            break;
        case VcCmdReadIris:
            registers_[VcCtlData] = irisLevel_;
            break;
        case VcCmdWhiteAuto:
            redGain_ = kAutoRedGain;
            blueGain_ = kAutoBlueGain;
            SetStatus(StatusKind::White, 0);
            break;
        case VcCmdWhiteFlash:
            SetStatus(StatusKind::White, 2);
            break;
        case VcCmdWhiteHold:
            SetStatus(StatusKind::White, 5);
            break;
        case VcCmdWhiteStepA:
            SetStatus(StatusKind::White, 1);
            break;  // measuring
        case VcCmdWhiteStepB:
            redGain_ = kAutoRedGain;
            blueGain_ = kAutoBlueGain;
            SetStatus(StatusKind::White, 0);
            break;
        case VcCmdFocusAuto:
            SetStatus(StatusKind::Focus, config_.focusNeverAuto ? 0 : 2);
            break;
        case VcCmdFocusManual:
            SetStatus(StatusKind::Focus, 3);
            break;
        case VcCmdExposureFlash:
            SetStatus(StatusKind::Exposure, 3);
            break;
        case VcCmdShutterFlash:
            SetStatus(StatusKind::Shutter, 5);
            break;
        case VcCmdGainFlashOdd:
            SetStatus(StatusKind::Gain, 1);
            break;
        case VcCmdGainFlashEven:
            SetStatus(StatusKind::Gain, 2);
            break;
        case VcCmdSetChroma:
            SetStatus(StatusKind::Chroma, data);
            break;
        case VcCmdSetChromaDirect:
            status_.Set(StatusKind::Chroma, data);
            break;
        case VcCmdSetSharpness:
            SetStatus(StatusKind::Sharpness, data);
            break;
        case VcCmdFlashStart:
            flashStart_ = data;
            break;
        case VcCmdFlashEnd:
            flashEnd_ = data;
            break;
        case VcCmdFrameDelay:
            frameDelay_ = data;
            break;
        case VcCmdMeteringCenter:
        case VcCmdMeteringWide:
            metering_ = opcode;
            break;
        case VcCmdReadyCheck: {
            ++readyChecks_;
            const bool ready = !config_.neverReady && readyChecks_ > config_.readyAfter;
            registers_[VcCtlData2] = ready ? kReadyValue : 0;
            break;
        }
        case VcCmdSetRedGain:
            redGain_ = std::clamp(data, 0, 255);
            break;
        case VcCmdSetBlueGain:
            blueGain_ = std::clamp(data, 0, 255);
            break;
        case VcCmdReadRedGain:
            registers_[VcCtlData] = redGain_;
            break;
        case VcCmdReadBlueGain:
            registers_[VcCtlData2] = blueGain_;
            break;
        case VcCmdReadFirmware:
            registers_[VcCtlData] = config_.firmwareVersion;
            break;
        case VcCmdKeyStep:
            ++keySteps_;
            break;
        case VcCmdIdentify:
            registers_[VcCtlData] = config_.modelCode;
            break;
        case VcQryExposure:
            registers_[VcCtlData] = status_.Query(StatusKind::Exposure);
            break;
        case VcQryWhite:
            registers_[VcCtlData] = status_.Query(StatusKind::White);
            break;
        case VcQryFocus:
            registers_[VcCtlData] = status_.Query(StatusKind::Focus);
            break;
        case VcQryGain:
            registers_[VcCtlData] = status_.Query(StatusKind::Gain);
            break;
        case VcQryShutter:
            registers_[VcCtlData] = status_.Query(StatusKind::Shutter);
            break;
        case VcQryIris:
            registers_[VcCtlData] = status_.Query(StatusKind::Iris);
            break;
        case VcQrySharpness:
            registers_[VcCtlData] = status_.Query(StatusKind::Sharpness);
            break;
        case VcQryChroma:
            registers_[VcCtlData] = status_.Query(StatusKind::Chroma);
            break;
        default:
            break;  // unknown opcodes are accepted and do nothing
    }
}

}  // namespace camsim
