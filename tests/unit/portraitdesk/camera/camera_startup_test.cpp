// Identification, initialisation and reconnection of the camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

Log Identify(int32_t model) { return Lines({Cmd(176), Pause(10), Get(29, model)}); }

TEST(IdentifyCameraTest, ModelFlashAndTable) {
    struct Case {
        const char* name;
        int32_t model;
        int32_t flashCapture;
        bool identified;
        Log tail;  // after the identification read
        const char* distanceText;
        int32_t band;
    };
    const Case cases[] = {
        {"1135, flash off", 1135, 0, true, {}, "N.A.", 0},
        {"1600, flash on", 1600, 1, true, {"refresh"}, "9.25", 6},
        {"unknown model, flash on",
         999,
         1,
         false,
         {"show Camera Not Idendified: Camera Not Identified", "refresh"},
         " 12.8 Feet ",
         6},
        {"unknown model, flash off",
         0,
         0,
         false,
         {"show Camera Not Idendified: Camera Not Identified"},
         "N.A.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.settings.flashCapture = c.flashCapture;
        station.settings.flashIrisLevel = 26;
        station.camera.Answer(176, 29, {c.model});
        station.operations.IdentifyCamera();
        EXPECT_EQ(station.log, Concat({Identify(c.model), c.tail}));
        EXPECT_EQ(station.state.cameraIdentified, c.identified);
        EXPECT_EQ(station.state.cameraType, 3);
        EXPECT_EQ(station.state.subjectDistanceText, c.distanceText);
        EXPECT_EQ(station.state.distanceBand, c.band);
    }
}

// Expected pieces of InitCamera with "Auto Exposure Mode" 0, "Sharpness" 8 and
// "Zoom Position" 1500.
const Log kInitStart = {Pause(50), Cmd(131)};

Log ReadyAfter(const std::vector<int32_t>& repetitionReadings) {
    Log lines = {Cmd(137), Get(6, repetitionReadings.empty() ? 175 : 0)};
    for (int32_t reading : repetitionReadings)
        Append(lines, {Cmd(137), Pause(100), Get(6, reading)});
    return lines;
}

const Log kReadyError = {"beep 200/500", "show Error 101: Error 101 in Init_Camera"};
const Log kFocusedAtOnce = {Cmd(170), Get(29, 2)};

Log FocusRepetition(int32_t reading) {
    return {Cmd(9), Pause(100), Cmd(170), Pause(100), Get(29, reading), Pause(5)};
}

const Log kInitEnd = Concat(
    {{Data(8), Cmd(178)}, ConfirmedAtOnce(174, 8), {Data(1500), Pause(20), Cmd(157), Pause(20)}});

struct InitCase {
    const char* name;
    std::vector<int32_t> readyAnswers;
    std::vector<int32_t> focusAnswers;
    Log expected;
    int32_t autoFocusAfter;
};

TEST(InitCameraTest, ReadyAndFocusHandshakes) {
    const std::vector<int32_t> nineNotReady(9, 0);
    const InitCase cases[] = {
        {"ready and focused at once",
         {175},
         {2},
         Concat({kInitStart, ReadyAfter({}), {Cmd(137)}, kFocusedAtOnce, kInitEnd}),
         0},
        {"ready on the third repetition",
         {0, 0, 0, 175},
         {2},
         Concat({kInitStart, ReadyAfter({0, 0, 175}), {Cmd(137)}, kFocusedAtOnce, kInitEnd}),
         0},
        {"ready on the eighth repetition",
         {0, 0, 0, 0, 0, 0, 0, 0, 175},
         {2},
         Concat({kInitStart,
                 ReadyAfter({0, 0, 0, 0, 0, 0, 0, 175}),
                 {Cmd(137)},
                 kFocusedAtOnce,
                 kInitEnd}),
         0},
        // The ninth reading is not looked at: readiness there comes too late.
        {"ready only on the ninth repetition",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 175},
         {2},
         Concat({kInitStart,
                 ReadyAfter({0, 0, 0, 0, 0, 0, 0, 0, 175}),
                 kReadyError,
                 {Cmd(137)},
                 kFocusedAtOnce,
                 kInitEnd}),
         0},
        {"never ready",
         {0},
         {2},
         Concat({kInitStart,
                 ReadyAfter(nineNotReady),
                 kReadyError,
                 {Cmd(137)},
                 kFocusedAtOnce,
                 kInitEnd}),
         0},
        {"focused on the second repetition",
         {175},
         {0, 3, 2},
         Concat({kInitStart,
                 ReadyAfter({}),
                 {Cmd(137)},
                 {Cmd(170), Get(29, 0)},
                 FocusRepetition(3),
                 FocusRepetition(2),
                 kInitEnd}),
         1},
        {"focused only on the tenth repetition",
         {175},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         Concat({kInitStart,
                 ReadyAfter({}),
                 {Cmd(137)},
                 {Cmd(170), Get(29, 0)},
                 Repeat(9, FocusRepetition(0)),
                 FocusRepetition(2),
                 {"show OFF: Auto Focus Off", "beep 200/500"},
                 kInitEnd}),
         1},
        {"never focused",
         {175},
         {0},
         Concat({kInitStart,
                 ReadyAfter({}),
                 {Cmd(137)},
                 {Cmd(170), Get(29, 0)},
                 Repeat(10, FocusRepetition(0)),
                 {"show OFF: Auto Focus Off", "beep 200/500"},
                 kInitEnd}),
         1},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.settings.autoExposureMode = 0;
        station.settings.sharpness = 8;
        station.settings.zoomPosition = 1500;
        station.settings.autoFocus = 0;
        station.state.flashBaseRedGain = 0;
        station.state.flashBaseBlueGain = 0;
        station.camera.Answer(137, 6, c.readyAnswers);
        station.camera.Answer(170, 29, c.focusAnswers);
        station.camera.Answer(174, 29, {8});
        station.operations.InitCamera();
        EXPECT_EQ(station.log, c.expected);
        EXPECT_EQ(station.settings.autoFocus, c.autoFocusAfter);
        EXPECT_EQ(station.state.flashBaseRedGain, 211);
        EXPECT_EQ(station.state.flashBaseBlueGain, 81);
    }
}

TEST(InitCameraTest, NeverReadyCostsNineTenthsOfASecondOfPauses) {
    Station station;
    station.camera.Answer(170, 29, {2});
    station.camera.Answer(174, 29, {8});
    station.operations.InitCamera();
    uint32_t handshakePauses = 0;
    bool inHandshake = false;
    for (const std::string& line : station.log) {
        if (line == Cmd(137)) inHandshake = true;
        if (line == "beep 200/500") break;
        if (inHandshake && line.rfind("pause ", 0) == 0)
            handshakePauses += std::stoul(line.substr(6));
    }
    EXPECT_EQ(handshakePauses, 900u);
}

TEST(InitCameraTest, CentreMeteringWhenAutoExposureModeIsOne) {
    Station station;
    station.settings.autoExposureMode = 1;
    station.camera.Answer(137, 6, {175});
    station.camera.Answer(170, 29, {2});
    station.operations.InitCamera();
    ASSERT_GE(station.log.size(), 2u);
    EXPECT_EQ(station.log[1], Cmd(130));
}

Log PreviewMode() {
    return {Set(8, 0), Set(31, 540), Set(32, 960), Set(33, 540), Set(34, 960),
            Set(2, 0), Set(3, 0),    Set(13, 2),   Set(8, 1)};
}

TEST(ReconnectCameraTest, StopsAtTheFirstRefusal) {
    struct Case {
        const char* name;
        std::function<void(ScriptedCamera&)> fault;
        Log expected;
    };
    const Case cases[] = {
        {"open fails",
         [](ScriptedCamera& camera) { camera.FailOpen(); },
         {"close", Pause(20), "open"}},
        {"control 25 refused",
         [](ScriptedCamera& camera) { camera.RefuseControl(25); },
         {"close", Pause(20), "open", Set(25, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        c.fault(station.camera);
        EXPECT_FALSE(station.operations.ReconnectCamera());
        EXPECT_EQ(station.log, c.expected);
    }
}

TEST(ReconnectCameraTest, ReopensIdentifiesReloadsInitialisesAndRestartsThePreview) {
    Station station;
    station.settings.flashCapture = 0;
    station.settings.zoomPosition = 1500;
    station.camera.Answer(176, 29, {1600});
    station.camera.Answer(137, 6, {175});
    station.camera.Answer(170, 29, {2});
    station.camera.Answer(174, 29, {8});
    EXPECT_TRUE(station.operations.ReconnectCamera());
    const Log expected = Concat({{"close", Pause(20), "open", Set(25, 1), Pause(10), Set(52, 180)},
                                 Identify(1600),
                                 {"load ini"},
                                 kInitStart,
                                 ReadyAfter({}),
                                 {Cmd(137)},
                                 kFocusedAtOnce,
                                 kInitEnd,
                                 PreviewMode()});
    EXPECT_EQ(station.log, expected);
    EXPECT_TRUE(station.state.cameraIdentified);
}

}  // namespace
}  // namespace pd::testing
