// The flash distance band, the two flash preparation steps and the restore after
// a capture.
#include <gtest/gtest.h>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

TEST(SetDistanceBandFromIrisTest, BandsByFlashIrisLevel) {
    constexpr int32_t kUnchanged = 99;
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 1},  {11, 1}, {12, 2}, {15, 2},          {16, 3},          {17, 3}, {18, 3},
        {19, 4}, {21, 4}, {22, 5}, {24, 5},          {25, 6},          {27, 6}, {28, 7},
        {29, 7}, {30, 8}, {32, 8}, {33, kUnchanged}, {40, kUnchanged},
    };
    for (const auto& [level, band] : cases) {
        Station station;
        station.state.distanceBand = kUnchanged;
        station.settings.flashIrisLevel = level;
        station.operations.SetDistanceBandFromIris();
        EXPECT_EQ(station.state.distanceBand, band) << "level " << level;
        EXPECT_TRUE(station.log.empty());
    }
}

// Every status confirmed at once: white balance 2 then 5, focus 3, exposure 3,
// shutter 5, gain 1 or 2, iris, sharpness.
void ConfirmFlashStatuses(ScriptedCamera& camera, int32_t gain, int32_t iris) {
    camera.Answer(169, 29, {2, 5});
    camera.Answer(170, 29, {3});
    camera.Answer(168, 29, {3});
    camera.Answer(172, 29, {5});
    camera.Answer(171, 29, {gain});
    camera.Answer(173, 29, {iris});
    camera.Answer(174, 29, {6});
}

TEST(PrepareFlashExposureTest, OddAndEvenFlashIrisLevels) {
    struct Case {
        int32_t level;
        int32_t gainCommand;
        int32_t gainStatus;
        int32_t irisCommand;
        int32_t irisStatus;
    };
    // A stored level outside 1..32 is prepared as the nearest of 1 and 32.
    for (const Case& c :
         {Case{17, 58, 1, 49, 13}, Case{20, 59, 2, 50, 14}, Case{1, 58, 1, 41, 5},
          Case{32, 59, 2, 56, 20}, Case{INT32_MAX, 59, 2, 56, 20}, Case{INT32_MIN, 58, 1, 41, 5}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Station station;
        station.settings.flashIrisLevel = c.level;
        station.settings.flashChromaLevel = 2;
        station.settings.flashSharpness = 6;
        ConfirmFlashStatuses(station.camera, c.gainStatus, c.irisStatus);
        station.operations.PrepareFlashExposure();
        const Log expected = Concat({{Cmd(8)},
                                     ConfirmedAtOnce(169, 2),
                                     {Cmd(12)},
                                     ConfirmedAtOnce(169, 5),
                                     {Cmd(10)},
                                     ConfirmedAtOnce(170, 3),
                                     {Cmd(18)},
                                     ConfirmedAtOnce(168, 3),
                                     {Cmd(57)},
                                     ConfirmedAtOnce(172, 5),
                                     {Cmd(c.gainCommand)},
                                     ConfirmedAtOnce(171, c.gainStatus),
                                     {Data(2), Cmd(31), Cmd(c.irisCommand)},
                                     ConfirmedAtOnce(173, c.irisStatus),
                                     {Data(6), Cmd(178)},
                                     ConfirmedAtOnce(174, 6)});
        EXPECT_EQ(station.log, expected);
    }
}

Log FlashColourLog(int32_t red, int32_t blue) {
    return Concat({{Cmd(12)},
                   ConfirmedAtOnce(169, 5),
                   {Data(red), Pause(50), Cmd(142), Pause(50), Data(blue), Pause(50), Cmd(143),
                    Pause(100), Data(2), Pause(50), Cmd(146)}});
}

struct ColourCase {
    int32_t band;
    int32_t redDelta;
    int32_t blueDelta;
};

TEST(PrepareFlashColourTest, GainsByBandAndLight) {
    const ColourCase fluorescent[] = {{1, -1, 1},  {2, -1, 3},  {3, -2, 12}, {4, -2, 7},
                                      {5, -2, 11}, {6, -3, 15}, {7, -3, 17}, {8, -4, 19}};
    const ColourCase standard[] = {{1, -2, 6},  {2, -2, 8},  {3, -2, 10}, {4, -3, 12},
                                   {5, -3, 14}, {6, -4, 18}, {7, -4, 20}, {8, -5, 22}};
    struct Table {
        int32_t flashColorCorrection;
        const ColourCase* cases;
    };
    for (const Table& table : {Table{1, fluorescent}, Table{0, standard}}) {
        for (size_t i = 0; i < 8; ++i) {
            const ColourCase& c = table.cases[i];
            SCOPED_TRACE("correction " + std::to_string(table.flashColorCorrection) + " band " +
                         std::to_string(c.band));
            Station station;
            station.settings.flashColorCorrection = table.flashColorCorrection;
            station.settings.redFlashOffset = 4;
            station.settings.blueFlashOffset = -3;
            station.settings.flashChromaLevel = 2;
            station.state.distanceBand = c.band;
            station.camera.Answer(169, 29, {5});
            station.operations.PrepareFlashColour();
            EXPECT_EQ(station.log, FlashColourLog(211 + 4 + c.redDelta, 81 - 3 + c.blueDelta));
        }
    }
}

// A band outside 1..8 takes the band of the flash iris level limited to 1..32.
TEST(PrepareFlashColourTest, BandOutsideTheTableFollowsTheLimitedIrisLevel) {
    struct Case {
        int32_t band;
        int32_t level;
        ColourCase used;  // fluorescent deltas of the band used
    };
    for (const Case& c :
         {Case{0, 17, {3, -2, 12}}, Case{0, 40, {8, -4, 19}}, Case{9, -5, {1, -1, 1}}}) {
        SCOPED_TRACE("band " + std::to_string(c.band) + " level " + std::to_string(c.level));
        Station station;
        station.settings.flashColorCorrection = 1;
        station.settings.flashIrisLevel = c.level;
        station.settings.flashChromaLevel = 2;
        station.state.distanceBand = c.band;
        station.camera.Answer(169, 29, {5});
        station.operations.PrepareFlashColour();
        EXPECT_EQ(station.log, FlashColourLog(211 + c.used.redDelta, 81 + c.used.blueDelta));
        EXPECT_EQ(station.state.distanceBand, c.band);
    }
}

TEST(AfterCaptureTest, RestoresLiveSettingsAfterFlashOrAtStartUp) {
    // "Auto White" 3 keeps the live settings to chroma and sharpness.
    const Log live = Concat(
        {{Data(4), Cmd(31)}, ConfirmedAtOnce(32, 4), {Data(8), Cmd(178)}, ConfirmedAtOnce(174, 8)});
    struct Case {
        const char* name;
        int32_t flashCapture;
        bool atStartup;
        Log expected;
        bool previewRunning;
    };
    const Case cases[] = {
        {"flash, after a capture", 1, false, Concat({{Cmd(137), Pause(100), Pause(25)}, live}),
         true},
        {"flash, at start-up", 1, true, Concat({{Cmd(137), Pause(100), Pause(25)}, live}), true},
        {"no flash, at start-up", 0, true, Concat({{Pause(25)}, live}), true},
        {"no flash, after a capture", 0, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.settings.flashCapture = c.flashCapture;
        station.settings.autoWhite = 3;
        station.settings.chromaLevel = 4;
        station.settings.sharpness = 8;
        station.state.previewRunning = false;
        station.camera.Answer(32, 29, {4});
        station.camera.Answer(174, 29, {8});
        station.operations.AfterCapture(c.atStartup);
        EXPECT_EQ(station.log, c.expected);
        EXPECT_EQ(station.state.previewRunning, c.previewRunning);
    }
}

}  // namespace
}  // namespace pd::testing
