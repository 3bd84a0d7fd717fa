// Configured faults: unplugged camera, unplug and replug, ready and focus that never
// come, late confirmations, no subject.
#include <gtest/gtest.h>

#include <fstream>

#include "camsim_test_support.h"

namespace {

using camsim_test::CameraRig;
using camsim_test::ScratchPath;

TEST(Faults, UnpluggedCameraDoesNotOpen) {
    camsim::SimConfig config;
    config.unplugged = true;
    CameraRig rig(config);
    EXPECT_NE(rig.camera.Open(), 0);
    EXPECT_NE(rig.Set(vc::VcCtlOpenArg25, 1), 0);
    EXPECT_TRUE(rig.Frame().empty());
}

TEST(Faults, UnplugFileTakesTheCameraAwayUntilItIsRemoved) {
    ScratchPath plug("unplug_flag");
    camsim::SimConfig config;
    config.unplugFile = plug.str();
    config.startZoom = 5000;
    CameraRig rig(config);
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.PreviewMode();
    rig.Command(vc::VcCmdMoveZoom, 12000);
    ASSERT_FALSE(rig.Frame().empty());

    std::ofstream(plug.str()) << "x";
    EXPECT_TRUE(rig.Frame().empty());
    EXPECT_NE(rig.camera.Open(), 0);
    EXPECT_NE(rig.Set(vc::VcCtlOpenArg25, 1), 0);

    std::filesystem::remove(plug.str());
    EXPECT_TRUE(rig.Frame().empty()) << "still closed until opened again";
    ASSERT_EQ(rig.camera.Open(), 0);
    EXPECT_FALSE(rig.Frame().empty()) << "powers up streaming preview";
    // Powered up afresh: the zoom is back at its starting position.
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 5000);
}

TEST(Faults, CloseAndOpenKeepTheCameraState) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.Command(vc::VcCmdMoveZoom, 7000);
    rig.camera.Close();
    ASSERT_EQ(rig.camera.Open(), 0);
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 7000);
}

TEST(Faults, ReadyCheckAnswersAsConfigured) {
    const struct {
        bool never;
        int32_t after;
        int32_t firstReadyCheck;  // 0 = never within 20 checks
    } cases[] = {{false, 0, 1}, {false, 3, 4}, {true, 0, 0}};
    for (const auto& c : cases) {
        camsim::SimConfig config;
        config.neverReady = c.never;
        config.readyAfter = c.after;
        CameraRig rig(config);
        ASSERT_EQ(rig.camera.Open(), 0);
        int32_t firstReady = 0;
        for (int32_t check = 1; check <= 20 && firstReady == 0; ++check) {
            if (rig.Query(vc::VcCmdReadyCheck, vc::VcCtlData2) == vc::kReadyValue) {
                firstReady = check;
            }
        }
        EXPECT_EQ(firstReady, c.firstReadyCheck) << c.never << " " << c.after;
    }
}

TEST(Faults, FocusThatNeverReportsAuto) {
    camsim::SimConfig config;
    config.focusNeverAuto = true;
    CameraRig rig(config);
    ASSERT_EQ(rig.camera.Open(), 0);
    EXPECT_NE(rig.Query(vc::VcQryFocus), 2);
    for (int i = 0; i < 10; ++i) {
        rig.Command(vc::VcCmdFocusAuto);
        EXPECT_NE(rig.Query(vc::VcQryFocus), 2);
    }
    rig.Command(vc::VcCmdFocusManual);
    EXPECT_EQ(rig.Query(vc::VcQryFocus), 3);
}

// The station's status wait: one query, then up to 20 retries. Returns the retry
// index that matched, -1 for the first query, 20 when nothing matched.
int32_t RetryThatConfirms(CameraRig& rig, int32_t query, int32_t expected) {
    if (rig.Query(query) == expected) return -1;
    for (int32_t retry = 0; retry < 20; ++retry) {
        if (rig.Query(query) == expected) return retry;
    }
    return 20;
}

TEST(Faults, SharpnessConfirmedAfterConfiguredQueries) {
    const struct {
        int32_t late;
        int32_t retry;
    } cases[] = {{0, -1}, {1, 0}, {12, 11}, {25, 20}};
    for (const auto& c : cases) {
        camsim::SimConfig config;
        config.sharpnessLate = c.late;
        CameraRig rig(config);
        ASSERT_EQ(rig.camera.Open(), 0);
        rig.Command(vc::VcCmdSetSharpness, 7);
        EXPECT_EQ(RetryThatConfirms(rig, vc::VcQrySharpness, 7), c.retry) << c.late;
        // Other statuses are not delayed.
        rig.Command(vc::VcCmdWhiteHold);
        EXPECT_EQ(RetryThatConfirms(rig, vc::VcQryWhite, 5), -1);
    }
}

TEST(Faults, GeneralLateConfirmationDelaysEveryStatus) {
    camsim::SimConfig config;
    config.statusLate = 3;
    CameraRig rig(config);
    ASSERT_EQ(rig.camera.Open(), 0);
    const std::pair<int32_t, int32_t> commands[] = {{vc::VcCmdFocusManual, vc::VcQryFocus},
                                                    {vc::VcCmdExposureFlash, vc::VcQryExposure},
                                                    {vc::VcCmdSetSharpness, vc::VcQrySharpness}};
    for (auto [command, query] : commands) {
        rig.Command(command, 3);
        EXPECT_EQ(RetryThatConfirms(rig, query, 3), 2) << command;
    }
}

TEST(Faults, NoSubjectMeansNoFace) {
    camsim::SimConfig config;
    config.noFace = true;
    CameraRig rig(config);
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.StillMode();
    const std::vector<uint8_t> frame = rig.Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(rig.Face().found, 0);
    for (int32_t y = 0; y < vc::kStillHeight; y += 9) {
        for (int32_t x = 0; x < vc::kStillWidth; x += 9) {
            ASSERT_FALSE(camsim_test::IsSkin(
                camsim_test::PixelAt(frame, vc::kStillWidth, vc::kStillHeight, x, y)));
        }
    }
}

}  // namespace
