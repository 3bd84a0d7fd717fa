// The station's auto-zoom rule run against the simulated camera from its default
// configuration: it must reach every target eye width within the 45-frame budget,
// and a subject at 2 ft must be too close from the first frame.
#include <gtest/gtest.h>

#include <cmath>

#include "camsim_test_support.h"

namespace {

using camsim_test::CameraRig;

enum class RunEnd { Converged, TooClose, OutOfFrames };

struct RunResult {
    RunEnd end;
    int32_t frames;
};

// One preview frame per step, as the station's preview timer does.
RunResult AutoZoomRun(CameraRig& rig, int32_t t) {
    rig.Set(vc::VcCtlFaceDetect, 1);
    for (int32_t frame = 1; frame <= 45; ++frame) {
        rig.clock.Advance(125);  // a tick and its pauses
        if (rig.Frame().empty()) return {RunEnd::OutOfFrames, frame};
        const vc::VcFaceInfo face = rig.Face();
        if (!face.found) return {RunEnd::OutOfFrames, frame};
        const double m = 2.0 * (face.eyeX1 - face.eyeX2);
        int32_t zoom = rig.Query(vc::VcCmdReadZoom);
        const double low = (t + 4) - 0.04 * t;
        const double high = t + 0.04 * t;
        if (m < low) {
            zoom += (t - m >= 30) ? 800 : 200;
            rig.Command(vc::VcCmdMoveZoom, zoom);
        } else if (m > high) {
            zoom -= (m - t >= 30) ? 800 : 200;
            if (zoom <= 10) return {RunEnd::TooClose, frame};
            rig.Command(vc::VcCmdMoveZoom, zoom);
        } else {
            return {RunEnd::Converged, frame};
        }
    }
    return {RunEnd::OutOfFrames, 46};
}

TEST(AutoZoomRun, ConvergesForEveryTargetWithinTheFrameBudget) {
    for (int32_t t : {120, 130, 140, 150, 160, 170, 180}) {
        CameraRig rig;
        ASSERT_EQ(rig.camera.Open(), 0);
        rig.PreviewMode();
        const RunResult run = AutoZoomRun(rig, t);
        EXPECT_EQ(run.end, RunEnd::Converged) << "t " << t;
        EXPECT_LT(run.frames, 45) << "t " << t;

        // The still taken at that zoom shows the target eye width at full resolution.
        rig.StillMode();
        ASSERT_FALSE(rig.Frame().empty());
        const vc::VcFaceInfo face = rig.Face();
        EXPECT_GE(face.eyeX1 - face.eyeX2, 0.96 * t) << "t " << t;
        EXPECT_LE(face.eyeX1 - face.eyeX2, 1.05 * t) << "t " << t;
    }
}

TEST(AutoZoomRun, SubjectAtTwoFeetIsTooCloseAtOnce) {
    for (int32_t t : {120, 180}) {
        camsim::SimConfig config;
        config.subjectDistanceFt = 2.0;
        CameraRig rig(config);
        ASSERT_EQ(rig.camera.Open(), 0);
        rig.PreviewMode();
        const RunResult run = AutoZoomRun(rig, t);
        EXPECT_EQ(run.end, RunEnd::TooClose) << "t " << t;
        EXPECT_EQ(run.frames, 1) << "t " << t;
    }
}

}  // namespace
