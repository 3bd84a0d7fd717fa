// The command vocabulary: statuses, the motor zoom, iris, gains and the read-outs.
#include <gtest/gtest.h>

#include "camsim/zoom_motor.h"
#include "camsim_test_support.h"

namespace {

using camsim_test::CameraRig;

class OpenCamera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(rig.camera.Open(), 0);
        rig.PreviewMode();
    }
    CameraRig rig;
};

TEST_F(OpenCamera, EachCommandSetsTheStatusItsQueryReads) {
    const struct {
        int32_t command, query, status;
    } cases[] = {
        {vc::VcCmdWhiteAuto, vc::VcQryWhite, 0},
        {vc::VcCmdWhiteFlash, vc::VcQryWhite, 2},
        {vc::VcCmdWhiteHold, vc::VcQryWhite, 5},
        {vc::VcCmdFocusManual, vc::VcQryFocus, 3},
        {vc::VcCmdFocusAuto, vc::VcQryFocus, 2},
        {vc::VcCmdExposureFlash, vc::VcQryExposure, 3},
        {vc::VcCmdShutterFlash, vc::VcQryShutter, 5},
        {vc::VcCmdGainFlashOdd, vc::VcQryGain, 1},
        {vc::VcCmdGainFlashEven, vc::VcQryGain, 2},
        {vc::VcCmdIrisPosition + 9, vc::VcQryIris, 13},
        {vc::VcCmdIrisPosition + 1, vc::VcQryIris, 5},
        {vc::VcCmdIrisPosition + 16, vc::VcQryIris, 20},
    };
    for (const auto& c : cases) {
        rig.Command(c.command);
        EXPECT_EQ(rig.Query(c.query), c.status) << "command " << c.command;
        EXPECT_EQ(rig.Query(c.query), c.status) << "asked twice, command " << c.command;
    }
}

TEST_F(OpenCamera, ChromaAndSharpnessReadBackTheSetValue) {
    rig.Command(vc::VcCmdSetChroma, 23);
    rig.Command(vc::VcCmdSetSharpness, 9);
    EXPECT_EQ(rig.Query(vc::VcQryChroma), 23);
    EXPECT_EQ(rig.Query(vc::VcQrySharpness), 9);
    rig.Command(vc::VcCmdSetChromaDirect, 17);
    EXPECT_EQ(rig.Query(vc::VcQryChroma), 17);
}

TEST_F(OpenCamera, ZoomMotorRunsAtItsSpeedUntilStopped) {
    const struct {
        int32_t in, out, unitsPerSecond;
    } speeds[] = {{vc::VcCmdZoomInSlow, vc::VcCmdZoomOutSlow, camsim::kZoomSpeedSlow},
                  {vc::VcCmdZoomInMedium, vc::VcCmdZoomOutMedium, camsim::kZoomSpeedMedium},
                  {vc::VcCmdZoomInFast, vc::VcCmdZoomOutFast, camsim::kZoomSpeedFast}};
    for (const auto& s : speeds) {
        rig.Command(vc::VcCmdMoveZoom, 10000);
        rig.Command(s.in);
        rig.clock.Advance(500);
        // Read during the motion: the position now.
        EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 10000 + s.unitsPerSecond / 2);
        rig.clock.Advance(500);
        rig.Command(vc::VcCmdZoomStop);
        rig.clock.Advance(2000);
        EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 10000 + s.unitsPerSecond);
        rig.Command(s.out);
        rig.clock.Advance(250);
        rig.Command(vc::VcCmdZoomStop);
        EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 10000 + s.unitsPerSecond * 3 / 4);
    }
}

TEST_F(OpenCamera, ZoomMotorStopsAtTheEndsOfItsRange) {
    rig.Command(vc::VcCmdMoveZoom, 0);
    rig.Command(vc::VcCmdZoomOutFast);
    rig.clock.Advance(1000);
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), camsim::kZoomMin);
    rig.Command(vc::VcCmdZoomInFast);
    rig.clock.Advance(60000);
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), camsim::kZoomMax);
}

TEST_F(OpenCamera, MoveZoomArrivesAtOnceWithinTheRange) {
    const std::pair<int32_t, int32_t> moves[] = {
        {12000, 12000}, {30900, camsim::kZoomMax}, {-5, camsim::kZoomMin}, {8500, 8500}};
    for (auto [target, expected] : moves) {
        rig.Command(vc::VcCmdMoveZoom, target);
        EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), expected) << target;
    }
    // A move ends a running motion.
    rig.Command(vc::VcCmdZoomInMedium);
    rig.Command(vc::VcCmdMoveZoom, 3000);
    rig.clock.Advance(1000);
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 3000);
}

TEST_F(OpenCamera, IrisStepsAreReadBackAndLimited) {
    const int32_t start = rig.Query(vc::VcCmdReadIris);
    rig.Command(vc::VcCmdIrisOpen);
    EXPECT_EQ(rig.Query(vc::VcCmdReadIris), start + 1);
    rig.Command(vc::VcCmdIrisClose);
    rig.Command(vc::VcCmdIrisClose);
    EXPECT_EQ(rig.Query(vc::VcCmdReadIris), start - 1);
    for (int i = 0; i < 100; ++i) rig.Command(vc::VcCmdIrisClose);
    EXPECT_EQ(rig.Query(vc::VcCmdReadIris), camsim::kIrisLevelMin);
    for (int i = 0; i < 100; ++i) rig.Command(vc::VcCmdIrisOpen);
    EXPECT_EQ(rig.Query(vc::VcCmdReadIris), camsim::kIrisLevelMax);
}

TEST_F(OpenCamera, ReadyIdentifyFirmwareAndGains) {
    EXPECT_EQ(rig.Query(vc::VcCmdReadyCheck, vc::VcCtlData2), vc::kReadyValue);
    EXPECT_EQ(rig.Query(vc::VcCmdIdentify), vc::kModelCode1135);
    EXPECT_EQ(rig.Query(vc::VcCmdReadFirmware), camsim::SimConfig().firmwareVersion);

    rig.Command(vc::VcCmdSetRedGain, 209);
    rig.Command(vc::VcCmdSetBlueGain, 87);
    EXPECT_EQ(rig.Query(vc::VcCmdReadRedGain), 209);
    EXPECT_EQ(rig.Query(vc::VcCmdReadBlueGain, vc::VcCtlData2), 87);
    // The automatic white balance settles the gains again.
    rig.Command(vc::VcCmdWhiteAuto);
    EXPECT_EQ(rig.Query(vc::VcCmdReadRedGain), camsim::kAutoRedGain);
    EXPECT_EQ(rig.Query(vc::VcCmdReadBlueGain, vc::VcCtlData2), camsim::kAutoBlueGain);
}

TEST_F(OpenCamera, FlashTimingMeteringAndKeyStepsAreKept) {
    rig.Command(vc::VcCmdFlashStart, 3);
    rig.Command(vc::VcCmdFlashEnd, 7);
    rig.Command(vc::VcCmdFrameDelay, 2);
    rig.Command(vc::VcCmdMeteringWide);
    rig.camera.SetControlValue(vc::VcCtlCommand, vc::VcCmdKeyStep, 0);
    EXPECT_EQ(rig.camera.FlashStart(), 3);
    EXPECT_EQ(rig.camera.FlashEnd(), 7);
    EXPECT_EQ(rig.camera.FrameDelay(), 2);
    EXPECT_EQ(rig.camera.Metering(), vc::VcCmdMeteringWide);
    EXPECT_EQ(rig.camera.KeySteps(), 1);
}

TEST_F(OpenCamera, UnknownOpcodesAreAcceptedAndChangeNothing) {
    rig.Command(vc::VcCmdMoveZoom, 4000);
    rig.Command(vc::VcCmdSetSharpness, 6);
    for (int32_t opcode : {4, 99, 250, -3}) EXPECT_EQ(rig.Set(vc::VcCtlCommand, opcode), 0);
    EXPECT_EQ(rig.Query(vc::VcCmdReadZoom), 4000);
    EXPECT_EQ(rig.Query(vc::VcQrySharpness), 6);
}

TEST_F(OpenCamera, FaceRecordOnlyWhileDetectionIsOn) {
    ASSERT_FALSE(rig.Frame().empty());
    EXPECT_EQ(rig.Face().found, 0);
    rig.Set(vc::VcCtlFaceDetect, 1);
    const vc::VcFaceInfo on = rig.Face();
    EXPECT_EQ(on.found, 1);
    EXPECT_GT(on.eyeX1, on.eyeX2);
    EXPECT_LT(on.faceLeft, on.faceRight);
    EXPECT_LT(on.faceTop, on.faceBottom);
    rig.Set(vc::VcCtlFaceDetect, 0);
    const vc::VcFaceInfo off = rig.Face();
    EXPECT_EQ(off.found, 0);
    EXPECT_EQ(off.eyeX1 - off.eyeX2, 0);
}

TEST_F(OpenCamera, FaceRecordDescribesTheFrameLastDelivered) {
    rig.Set(vc::VcCtlFaceDetect, 1);
    rig.Command(vc::VcCmdMoveZoom, 0);
    ASSERT_FALSE(rig.Frame().empty());
    const int32_t wide = rig.Face().eyeX1 - rig.Face().eyeX2;
    rig.Command(vc::VcCmdMoveZoom, 20000);
    EXPECT_EQ(rig.Face().eyeX1 - rig.Face().eyeX2, wide);  // no new frame yet
    ASSERT_FALSE(rig.Frame().empty());
    EXPECT_GT(rig.Face().eyeX1 - rig.Face().eyeX2, wide + 50);
}

}  // namespace
