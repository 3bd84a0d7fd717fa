// The photo check of one frame of the simulated camera (clean subject, plain
// backdrop, eye distance at the default target), as a ratio against one plain
// pass over the frame's bytes (their sum) timed in the same run, and in absolute
// milliseconds: a preview frame (540 x 960) must cost at most 2 ms, the still
// (1080 x 1920) is checked once per capture. Also the simulated camera's own cost
// of a preview frame with every fault on, against a frame with none: it renders
// at 40 frames a second. The worst face record (the whole frame, eye distance 0)
// must cost at most 2 ms too: the sampling is capped, whatever the record.
#include <cstdio>
#include <vector>

#include "bench/common/bench_timing.h"
#include "camsim/scene_renderer.h"
#include "portraitdesk/photocheck/photo_check.h"

namespace {

struct Frame {
    const char* name;
    int32_t width;
    int32_t stillPixelsPer;
    pd::CropRect crop;
    bool wholeFrameFace = false;  // the worst face record: the whole frame, eyes 0 apart
    pd::CropKind kind = pd::CropKind::kCentre;
};

void Measure(const Frame& frame) {
    camsim::SceneState scene;
    scene.width = frame.width;
    scene.height = frame.width * 16 / 9;
    scene.zoom = 8857;
    scene.faults.backdrop = camsim::Backdrop::kPlain;
    std::vector<uint8_t> pixels(camsim::FrameBytes(scene));
    const camsim::FaceRecord face = camsim::RenderScene(scene, pixels.data());

    pd::PhotoCheckInput input;
    input.image = pd::BottomUpBgrView(pixels.data(), pixels.size(), scene.width, scene.height);
    input.face.found = face.found;
    input.face.box = {face.left, face.top, face.right, face.bottom};
    input.face.eyeDistance = face.eyeX1 - face.eyeX2;
    if (frame.wholeFrameFace) {
        input.face.box = {0, 0, scene.width, scene.height};
        input.face.eyeDistance = 0;
    }
    input.crop = frame.crop;
    input.cropKind = frame.kind;
    input.stillPixelsPer = frame.stillPixelsPer;
    const pd::PhotoCheckBands bands;

    constexpr int kFrames = 200;
    volatile uint64_t sink = 0;
    const double reference = bench::BestSeconds(7,
                                                [&] {
                                                    for (int i = 0; i < kFrames; ++i) {
                                                        uint64_t sum = 0;
                                                        for (uint8_t b : pixels) sum += b;
                                                        sink = sink + sum;
                                                    }
                                                }) /
                             kFrames;
    const double check =
        bench::BestSeconds(
            7,
            [&] {
                for (int i = 0; i < kFrames; ++i) {
                    const pd::PhotoCheckReport report = pd::RunPhotoCheck(input, bands);
                    sink = sink + static_cast<uint64_t>(report.checks[9].measures[0].value);
                }
            }) /
        kFrames;
    std::printf("photo check, %-21s %8.3f ms  reference (sum of the bytes) %8.3f ms  ratio %.3f\n",
                frame.name, check * 1e3, reference * 1e3, check / reference);
    if (frame.stillPixelsPer == 2 || frame.wholeFrameFace) {
        std::printf("photo check, %-21s vs 2 ms budget  ratio %.3f (target <= 1)\n", frame.name,
                    check / 2e-3);
    }
}

void MeasureSimulator() {
    camsim::SceneState clean;
    clean.zoom = 8857;
    camsim::SceneState faulty = clean;
    camsim::SceneFaults& f = faulty.faults;
    f.offsetXPct = 5;
    f.offsetYPct = -5;
    f.light = 0.8;
    f.sideLight = 0.6;
    f.blurPx = 6;
    f.castRed = 1.1;
    f.backdrop = camsim::Backdrop::kBusy;
    std::vector<uint8_t> pixels(camsim::FrameBytes(clean));
    constexpr int kFrames = 50;
    const double plain = bench::BestSeconds(5,
                                            [&] {
                                                for (int i = 0; i < kFrames; ++i)
                                                    camsim::RenderScene(clean, pixels.data());
                                            }) /
                         kFrames;
    const double faults = bench::BestSeconds(5,
                                             [&] {
                                                 for (int i = 0; i < kFrames; ++i)
                                                     camsim::RenderScene(faulty, pixels.data());
                                             }) /
                          kFrames;
    std::printf(
        "simulator preview frame, every fault  %8.3f ms  without faults %8.3f ms  ratio %.3f\n",
        faults * 1e3, plain * 1e3, faults / plain);
}

}  // namespace

int main() {
    Measure({"preview (540 x 960)", 540, 2, {0, 120, 540, 720}});
    Measure({"still (1080 x 1920)", 1080, 1, {0, 240, 1080, 1440}});
    Measure({"preview, face crop", 540, 2, {}, false, pd::CropKind::kFace});
    Measure({"preview, worst record", 540, 2, {0, 120, 540, 720}, true});
    Measure({"still, worst record", 1080, 1, {0, 240, 1080, 1440}, true});
    MeasureSimulator();
    return 0;
}
