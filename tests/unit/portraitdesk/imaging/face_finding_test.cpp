// Face finding and auto-zoom against the scripted camera: the exact control
// writes, reads, pauses and messages of each step.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "face_test_rig.h"

namespace pd::testing {
namespace {

// The not-found message is logged with an " [info]" suffix that the too-close message lacks.
const std::string kFaceNotFound = Show(kFaceNotFoundCaption, kFaceNotFoundText) + " [info]";
const std::string kTooClose = Show(kSubjectTooCloseCaption, kSubjectTooCloseText);

// A station in a running auto-zoom run aiming at 130 pixels, log cleared.
struct RunningStation : FaceStation {
    // The log is cleared after the start so each test sees only what its own calls log; the start
    // alone logs the face-detect write, a refresh and the refresh timer.
    RunningStation() {
        settings.eyeDistanceLimit = 130;
        finder.StartFaceFinding();
        log.clear();
    }
};

// One query with the request word 1; the finder keeps the found flag, the eye distance (first eye
// x minus second) and the rectangle, and a later record without a face clears the found flag.
TEST(FaceFinding, ReadFaceInfoTakesTheRecord) {
    FaceStation station;
    station.camera.AnswerFaces({FaceRecord({380, 700, 700, 1100}, 140)});
    station.finder.ReadFaceInfo();
    EXPECT_EQ(station.log, Lines({"face"}));  // the request word was 1
    EXPECT_TRUE(station.finder.FaceFound());
    EXPECT_EQ(station.finder.EyeDistance(), 140);
    EXPECT_EQ(station.finder.FaceRect(), (FaceRectangle{380, 700, 700, 1100}));

    station.camera.AnswerFaces({NoFace()});
    station.finder.ReadFaceInfo();
    EXPECT_FALSE(station.finder.FaceFound());
}

TEST(FaceFinding, StartSwitchesDetectionOnAndStartsARun) {
    FaceStation station;
    station.finder.StartFaceFinding();
    EXPECT_EQ(station.log, Lines({Set(vc::VcCtlFaceDetect, 1), "refresh", "refresh timer"}));
    EXPECT_TRUE(station.state.faceFindingOn);
    EXPECT_TRUE(station.finder.AutoZoomActive());
    EXPECT_EQ(station.finder.FaceFindFrames(), 0);
}

// FaceFindingStep is gated by state.faceFindingOn, not by AutoZoomActive: with the run marked
// active but detection off, not even the face query is made and the frame count stays 0.
TEST(FaceFinding, StepDoesNothingWhileFaceFindingIsOff) {
    FaceStation station;
    station.finder.SetAutoZoomActive(true);
    station.finder.FaceFindingStep();
    EXPECT_TRUE(station.log.empty());
    EXPECT_EQ(station.finder.FaceFindFrames(), 0);
}

struct ZoomCase {
    int32_t previewEyeDistance;
    int32_t zoomWritten;  // 0: the target band was reached
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << "eye " << c.previewEyeDistance; }

class AutoZoomTable : public ::testing::TestWithParam<ZoomCase> {};

// Target 130: the band is 128.8 .. 135.2 for the doubled preview distance.
TEST_P(AutoZoomTable, OneStepTowardsTheTarget) {
    // A step queries the face, reads the zoom and, outside the band, writes the zoom moved one
    // step: the doubled 128 is below 128.8, so 5000 + 200 is written. Inside the band the zoom is
    // read again, the read-out refreshed and face finding stopped.
    const ZoomCase c = GetParam();
    RunningStation station;
    // The motor is still moving: a second read finds it further on.
    station.camera.controls().Answer(vc::VcCmdReadZoom, vc::VcCtlData, {5000, 5030});
    station.camera.AnswerFaces({PreviewFace(c.previewEyeDistance)});
    station.finder.FaceFindingStep();

    if (c.zoomWritten != 0) {
        EXPECT_EQ(station.log, Concat({{"face"}, ReadZoom(5000), WriteZoom(c.zoomWritten)}));
        EXPECT_TRUE(station.finder.AutoZoomActive());
        EXPECT_TRUE(station.state.faceFindingOn);
    } else {
        // The read-out shows the zoom read again once the target is reached.
        EXPECT_EQ(
            station.log,
            Concat(
                {{"face"}, ReadZoom(5000), ReadZoom(5030), {"zoom readout"}, StopFaceFinding()}));
        EXPECT_EQ(station.settings.zoomPosition, 5030);
        EXPECT_FALSE(station.finder.AutoZoomActive());
        EXPECT_FALSE(station.state.faceFindingOn);
    }
}

// Off by 30 or more the zoom moves 800, less moves 200, in either direction: 164 and 160 move out,
// 100 moves in, 102 moves in by 200.
INSTANTIATE_TEST_SUITE_P(TargetOf130, AutoZoomTable,
                         ::testing::Values(ZoomCase{64, 5200},   // 128: in by 200
                                           ZoomCase{65, 0},      // 130: reached
                                           ZoomCase{67, 0},      // 134: reached
                                           ZoomCase{68, 4800},   // 136: out by 200
                                           ZoomCase{82, 4200},   // 164, 34 over: out by 800
                                           ZoomCase{80, 4200},   // 160, 30 over: out by 800
                                           ZoomCase{50, 5800},   // 100, 30 under: in by 800
                                           ZoomCase{51, 5200}),  // 102, 28 under: in by 200
                         [](const auto& info) {
                             return "Eye" + std::to_string(info.param.previewEyeDistance);
                         });

// Each case uses a fresh station; the zoom answer can be scripted before the start because the
// start itself reads no zoom.
TEST(AutoZoom, BandFollowsTheTarget) {
    // t = 120: 119.2 .. 124.8; t = 180: 176.8 .. 187.2.
    struct Case {
        int32_t target, previewEye;
        bool reached;
    };
    const Case cases[] = {{120, 59, false}, {120, 60, true}, {120, 62, true}, {120, 63, false},
                          {180, 88, false}, {180, 89, true}, {180, 93, true}, {180, 94, false}};
    for (const Case& c : cases) {
        FaceStation station;
        station.settings.eyeDistanceLimit = c.target;
        station.AnswerZoom(5000);
        station.finder.StartFaceFinding();
        station.camera.AnswerFaces({PreviewFace(c.previewEye)});
        station.finder.FaceFindingStep();
        EXPECT_EQ(station.finder.AutoZoomActive(), !c.reached) << c.target << "/" << c.previewEye;
    }
}

// Zooming out by 200 from 210 would leave 10, which is refused: the too-close message is shown and
// face finding stops without a write; 211 leaves 11 and is written, and 150 would go below zero.
TEST(AutoZoom, ZoomOutToTenOrBelowIsRefused) {
    struct Case {
        int32_t zoomRead;
        bool written;
    };
    for (const Case c : {Case{210, false}, Case{211, true}, Case{150, false}}) {
        RunningStation station;
        station.AnswerZoom(c.zoomRead);
        station.camera.AnswerFaces({PreviewFace(68)});  // out by 200
        station.finder.FaceFindingStep();
        if (c.written) {
            EXPECT_EQ(station.log, Concat({{"face"}, ReadZoom(c.zoomRead), WriteZoom(11)}));
            EXPECT_TRUE(station.finder.AutoZoomActive());
        } else {
            EXPECT_EQ(station.log,
                      Concat({{"face"}, ReadZoom(c.zoomRead), {kTooClose}, StopFaceFinding()}))
                << c.zoomRead;
            EXPECT_FALSE(station.finder.AutoZoomActive());
            EXPECT_FALSE(station.state.faceFindingOn);
        }
    }
}

// The first frame without a face stops the zoom motor, shows the not-found message and switches
// detection off twice; the scripted face that follows is never queried.
TEST(FaceFindingRun, FirstFrameWithoutFaceEndsTheRunAtOnce) {
    RunningStation station;
    station.camera.AnswerFaces({NoFace(), PreviewFace(50)});
    station.finder.FaceFindingStep();
    EXPECT_EQ(station.log,
              Concat({{"face", Cmd(vc::VcCmdZoomStop), kFaceNotFound}, StopFaceFinding()}));
    EXPECT_FALSE(station.finder.AutoZoomActive());
    EXPECT_FALSE(station.finder.FaceSeenAtStart());

    // Face finding is off now: the next frame, with a face, does nothing.
    station.log.clear();
    station.finder.FaceFindingStep();
    EXPECT_TRUE(station.log.empty());
}

// Eye 50 doubles to 100, 30 under the target, so each frame writes 1000 + 800 while the read keeps
// answering 1000; after kMaxFaceFindFrames such frames the next one logs the same stop as a first
// frame without face, and the count ends one past the limit.
TEST(FaceFindingRun, FortySixthFrameEndsAnUnconvergedRun) {
    RunningStation station;
    station.AnswerZoom(1000);
    station.camera.AnswerFaces({PreviewFace(50)});  // always too small
    for (int frame = 1; frame <= kMaxFaceFindFrames; ++frame) {
        station.log.clear();
        station.finder.FaceFindingStep();
        ASSERT_EQ(station.log, Concat({{"face"}, ReadZoom(1000), WriteZoom(1800)})) << frame;
    }
    station.log.clear();
    station.finder.FaceFindingStep();
    EXPECT_EQ(station.log,
              Concat({{"face", Cmd(vc::VcCmdZoomStop), kFaceNotFound}, StopFaceFinding()}));
    EXPECT_EQ(station.finder.FaceFindFrames(), kMaxFaceFindFrames + 1);
    EXPECT_FALSE(station.finder.AutoZoomActive());
}

// A frame without a face after the first only counts: the log holds the query alone and the run
// stays active; the third frame's doubled 130 is inside the band.
TEST(FaceFindingRun, LaterFrameWithoutFaceIsOnlyCounted) {
    RunningStation station;
    station.AnswerZoom(1000);
    station.camera.AnswerFaces({PreviewFace(50), NoFace(), PreviewFace(65)});
    station.finder.FaceFindingStep();
    station.log.clear();
    station.finder.FaceFindingStep();
    EXPECT_EQ(station.log, Lines({"face"}));
    EXPECT_EQ(station.finder.FaceFindFrames(), 2);
    EXPECT_TRUE(station.finder.AutoZoomActive());

    station.finder.FaceFindingStep();  // the third frame reaches the target
    EXPECT_FALSE(station.finder.AutoZoomActive());
}

// StartFaceFinding resets the frame count and the first-frame flag, so the next frame is frame 1
// of a new run with a face seen at its start.
TEST(FaceFindingRun, NewRunStartsCountingAgain) {
    RunningStation station;
    station.camera.AnswerFaces({NoFace()});
    station.finder.FaceFindingStep();  // ends the run
    station.AnswerZoom(1000);
    station.camera.AnswerFaces({PreviewFace(50)});
    station.finder.StartFaceFinding();
    station.log.clear();
    station.finder.FaceFindingStep();
    EXPECT_EQ(station.log, Concat({{"face"}, ReadZoom(1000), WriteZoom(1800)}));
    EXPECT_TRUE(station.finder.FaceSeenAtStart());
    EXPECT_EQ(station.finder.FaceFindFrames(), 1);
}

// The read uses the same command, pauses and data read as a zoom step, stores the value in
// settings.zoomPosition, then asks the host to show it.
TEST(ZoomReadoutRefresh, ReadsTheZoomThenShowsIt) {
    FaceStation station;
    station.AnswerZoom(12345);
    station.finder.RefreshZoomReadout();
    EXPECT_EQ(station.log, Concat({ReadZoom(12345), {"zoom readout"}}));
    EXPECT_EQ(station.settings.zoomPosition, 12345);
}

struct EyeWidthCase {
    std::string name;
    bool firstFound;
    bool secondFound;
    int32_t eyeDistance;  // of the second query
    int32_t minimalZoomCheck;
    bool warns;
};

void PrintTo(const EyeWidthCase& c, std::ostream* os) { *os << c.name; }

class EyeWidthCheck : public ::testing::TestWithParam<EyeWidthCase> {};

// Target 130: the warning opens below 96 % of it, 124.8.
TEST_P(EyeWidthCheck, WarnsBelowNinetySixPercent) {
    // The check queries once; only if that record has a face does it query again and judge the
    // second record's eye distance, whose own found flag is not read. The first record's 200 would
    // never warn, so any warning comes from the second; a minimalZoomCheck of 0 still makes both
    // queries but never warns.
    const EyeWidthCase& c = GetParam();
    FaceStation station;
    station.settings.eyeDistanceLimit = 130;
    station.settings.minimalZoomCheck = c.minimalZoomCheck;
    vc::VcFaceInfo first = FaceRecord({380, 700, 700, 1100}, 200);
    first.found = c.firstFound ? 1 : 0;
    vc::VcFaceInfo second = FaceRecord({380, 700, 700, 1100}, c.eyeDistance);
    second.found = c.secondFound ? 1 : 0;
    station.camera.AnswerFaces({first, second});

    station.finder.CheckCapturedEyeWidth();

    // Always one query, a second only after a found face, then the warning with the measured and
    // the target widths.
    Log expected{"face"};
    if (c.firstFound) expected.push_back("face");
    if (c.warns) expected.push_back("eye width warning " + std::to_string(c.eyeDistance) + "/130");
    EXPECT_EQ(station.log, expected);
}

// 96 % of 130 is 124.8, so 124 warns and 125 does not.
INSTANTIATE_TEST_SUITE_P(Cases, EyeWidthCheck,
                         ::testing::Values(EyeWidthCase{"Below", true, true, 124, 1, true},
                                           EyeWidthCase{"AtLimit", true, true, 125, 1, false},
                                           EyeWidthCase{"CheckOff", true, true, 100, 0, false},
                                           EyeWidthCase{"NoFaceFirst", false, true, 100, 1, false},
                                           EyeWidthCase{"SecondFlagIgnored", true, false, 100, 1,
                                                        true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pd::testing
