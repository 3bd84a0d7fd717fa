// The portable work of a capture and of a preview tick, as ratios against a
// plain copy timed in the same run (the machines are shared and noisy, absolute
// times are not comparable):
//   - the auto-crop of a 1080 x 1920 still (load, trim, snapshot) per megapixel,
//     against memcpy of the same bytes;
//   - one face-finding step of the preview with face finding off and on, against
//     copying one preview frame. The camera is a stand-in that answers at once
//     and the pauses are not slept: only our own work is timed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/common/bench_timing.h"
#include "portraitdesk/imaging/face_finding.h"

namespace {

// Answers every read with 5000 and every face query with `face`.
class InstantCamera final : public pd::CameraPort {
public:
    int32_t Open() override { return 0; }
    void Close() override {}
    int32_t SetControl(int32_t, int32_t, int32_t) override { return 0; }
    int32_t GetControl(int32_t) override { return 5000; }
    int32_t GetImage(uint8_t*, uint32_t) override { return 0; }
    void GetFaceInfo(vc::VcFaceInfo& info) override { info = face; }
    vc::VcFaceInfo face{};
};

class NoPause final : public pd::Clock {
public:
    void Pause(uint32_t) override {}
};

class SilentMessages final : public pd::OperatorMessages {
public:
    void Show(const std::string&, const std::string&, pd::MessageIcon) override {}
    void Beep(uint32_t, uint32_t) override {}
};

class IdleCameraHost final : public pd::CameraHost {
public:
    void RefreshControls() override {}
    void LoadIniSettings() override {}
};

class IdleFaceHost final : public pd::FaceFindingHost {
public:
    void RefreshControls() override {}
    void StartAutoCropRefreshTimer() override {}
    void ShowZoomReadout() override {}
    void OpenEyeWidthWarning(int32_t, int32_t) override {}
    void InvalidateMainDialog() override {}
};

struct BenchStation {
    InstantCamera camera;
    NoPause clock;
    SilentMessages messages;
    IdleCameraHost cameraHost;
    IdleFaceHost host;
    pd::StationSettings settings;
    pd::CameraState state;
    pd::CameraOperations operations{camera, clock, messages, settings, state, cameraHost};
    pd::FaceFinder finder{camera, clock, messages, settings, state, operations, host};
};

vc::VcFaceInfo Face(int32_t eyeDistance) {
    vc::VcFaceInfo face{};
    face.found = 1;
    face.faceLeft = 380;
    face.faceTop = 700;
    face.faceRight = 700;
    face.faceBottom = 1100;
    face.eyeX2 = 420;
    face.eyeX1 = 420 + eyeDistance;
    return face;
}

// Times per unit in microseconds, and their ratio.
void Report(const char* what, const char* unit, double seconds, double referenceSeconds,
            double units) {
    std::printf("%-34s %10.2f us/%-4s  reference %10.2f us/%-4s  ratio %8.4f\n", what,
                seconds * 1e6 / units, unit, referenceSeconds * 1e6 / units, unit,
                seconds / referenceSeconds);
}

}  // namespace

int main() {
    std::mt19937 random(1);
    std::vector<uint8_t> still(vc::kStillFrameBytes);
    for (uint8_t& b : still) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> copy(still.size());
    const pd::DibDescription description{vc::kStillWidth, vc::kStillHeight, 24, 3782, 3782};
    const double megapixels = vc::kStillWidth * static_cast<double>(vc::kStillHeight) / 1e6;
    volatile size_t sink = 0;

    const double memcpyStill = bench::BestSeconds(7, [&] {
        std::memcpy(copy.data(), still.data(), still.size());
        sink = sink + copy[still.size() / 2];
    });

    BenchStation station;
    station.settings.lookForFace = 1;
    station.settings.cropSelect = 1;
    station.camera.face = Face(140);
    station.finder.CheckCapturedEyeWidth();
    pd::BitmapRecord working;
    const double faceCrop = bench::BestSeconds(7, [&] {
        const pd::AutoCropResult result =
            station.finder.AutoCropCapture(working, description, still.data(), still.size());
        sink = sink + result.pixelSnapshot.colors.size();
    });
    Report("face crop + snapshot (596 x 745)", "MP", faceCrop, memcpyStill, megapixels);

    station.settings.lookForFace = 0;
    const double centreCrop = bench::BestSeconds(7, [&] {
        const pd::AutoCropResult result =
            station.finder.AutoCropCapture(working, description, still.data(), still.size());
        sink = sink + result.pixelSnapshot.colors.size();
    });
    Report("centre crop + snapshot (1080x1440)", "MP", centreCrop, memcpyStill, megapixels);

    // Per preview tick, against copying one preview frame.
    constexpr int kTicks = 4000;
    const double memcpyPreview = bench::BestSeconds(7, [&] {
        std::memcpy(copy.data(), still.data(), vc::kPreviewFrameBytes);
        sink = sink + copy[vc::kPreviewFrameBytes / 2];
    });

    BenchStation preview;
    preview.finder.StopFaceFinding();
    const double stepOff = bench::BestSeconds(7, [&] {
        for (int i = 0; i < kTicks; ++i) preview.finder.FaceFindingStep();
    });
    Report("face-finding step, off", "tick", stepOff / kTicks, memcpyPreview, 1);

    // A face that stays too small: every step reads and writes the zoom. A run
    // ends after 45 frames, so a new one is started every 40.
    preview.camera.face = Face(50);
    const double stepOn = bench::BestSeconds(7, [&] {
        for (int i = 0; i < kTicks; ++i) {
            if (i % 40 == 0) preview.finder.StartFaceFinding();
            preview.finder.FaceFindingStep();
        }
    });
    Report("face-finding step, on (zoom step)", "tick", stepOn / kTicks, memcpyPreview, 1);
    return sink == 0xFFFFFFFF ? 1 : 0;
}
