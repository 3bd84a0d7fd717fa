// The scripted station of the camera tests plus what face finding adds: face
// records answered from a script, and a host that logs its calls into the same
// log.
//
// Extra log lines:
//   "face"                     a face record query (with the request word 1)
//   "face request R"           a query whose request word was not 1
//   "refresh timer", "zoom readout", "eye width warning E/T", "invalidate"
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "portraitdesk/imaging/face_finding.h"
#include "tests/unit/portraitdesk/camera/camera_test_rig.h"

namespace pd::testing {

// The scripted camera, answering face queries from a script whose last record
// repeats (no record: no face).
class FaceCamera final : public CameraPort {
public:
    explicit FaceCamera(Log& log) : log_(log), controls_(log) {}

    ScriptedCamera& controls() { return controls_; }
    void AnswerFaces(const std::vector<vc::VcFaceInfo>& faces) {
        faces_.assign(faces.begin(), faces.end());
    }

    int32_t Open() override { return controls_.Open(); }
    void Close() override { controls_.Close(); }
    int32_t SetControl(int32_t control, int32_t value, int32_t size) override {
        return controls_.SetControl(control, value, size);
    }
    int32_t GetControl(int32_t control) override { return controls_.GetControl(control); }
    int32_t GetImage(uint8_t* pixels, uint32_t size) override {
        return controls_.GetImage(pixels, size);
    }
    void GetFaceInfo(vc::VcFaceInfo& info) override {
        log_.push_back(info.request == 1 ? "face" : "face request " + std::to_string(info.request));
        const int32_t request = info.request;
        info = faces_.empty() ? vc::VcFaceInfo{} : faces_.front();
        info.request = request;
        if (faces_.size() > 1) faces_.pop_front();
    }

private:
    Log& log_;
    ScriptedCamera controls_;
    std::deque<vc::VcFaceInfo> faces_;
};

class RecordingFaceHost final : public FaceFindingHost {
public:
    explicit RecordingFaceHost(Log& log) : log_(log) {}
    void RefreshControls() override { log_.push_back("refresh"); }
    void StartAutoCropRefreshTimer() override { log_.push_back("refresh timer"); }
    void ShowZoomReadout() override { log_.push_back("zoom readout"); }
    void OpenEyeWidthWarning(int32_t eyeDistance, int32_t target) override {
        log_.push_back("eye width warning " + std::to_string(eyeDistance) + "/" +
                       std::to_string(target));
    }
    void InvalidateMainDialog() override { log_.push_back("invalidate"); }

private:
    Log& log_;
};

struct FaceStation {
    Log log;
    FaceCamera camera{log};
    RecordingClock clock{log};
    RecordingMessages messages{log};
    RecordingHost cameraHost{log};
    RecordingFaceHost host{log};
    StationSettings settings;
    CameraState state;
    CameraOperations operations{camera, clock, messages, settings, state, cameraHost};
    FaceFinder finder{camera, clock, messages, settings, state, operations, host};

    void AnswerZoom(int32_t zoom) {
        camera.controls().Answer(vc::VcCmdReadZoom, vc::VcCtlData, {zoom});
    }
};

// A face record: the eyes sit eyeDistance apart (first minus second).
inline vc::VcFaceInfo FaceRecord(FaceRectangle rect, int32_t eyeDistance) {
    vc::VcFaceInfo info{};
    info.found = 1;
    info.faceLeft = rect.left;
    info.faceTop = rect.top;
    info.faceRight = rect.right;
    info.faceBottom = rect.bottom;
    info.eyeX2 = rect.left + 40;
    info.eyeX1 = info.eyeX2 + eyeDistance;
    return info;
}
// A face on a preview frame (its own coordinates do not matter to the zoom).
inline vc::VcFaceInfo PreviewFace(int32_t eyeDistance) {
    return FaceRecord({200, 300, 340, 480}, eyeDistance);
}
inline vc::VcFaceInfo NoFace() { return vc::VcFaceInfo{}; }

// The camera protocol steps of this part.
inline Log ReadZoom(int32_t zoom) {
    return {Cmd(vc::VcCmdReadZoom), Pause(20), Get(vc::VcCtlData, zoom), Pause(20)};
}
inline Log WriteZoom(int32_t zoom) {
    return {Data(zoom), Pause(20), Cmd(vc::VcCmdMoveZoom), Pause(20)};
}
inline Log StopFaceFinding() { return {Set(vc::VcCtlFaceDetect, 0), Set(vc::VcCtlFaceDetect, 0)}; }
inline std::string Show(const std::string& title, const std::string& text) {
    return "show " + title + ": " + text;
}

}  // namespace pd::testing
