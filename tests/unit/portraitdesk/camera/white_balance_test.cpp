// Gain reads, the live settings and the white balance button.
#include <gtest/gtest.h>

#include "camera_test_rig.h"

namespace pd::testing {
namespace {

// The camera's two readings of each gain; only the low byte of the second counts.
void ScriptGains(ScriptedCamera& camera) {
    camera.Answer(144, 29, {0x0155, 0x01A7});
    camera.Answer(145, 6, {0x0290, 0x0262});
}
// These are the low bytes of 0x01A7 and 0x0262. The first readings, 0x0155 and 0x0290, are read
// but do not count.
constexpr int32_t kMeasuredRed = 0xA7;
constexpr int32_t kMeasuredBlue = 0x62;

// Expected log of one ReadGains: command 144 and two reads of 29 with a set and the 300 pause
// between them, then command 145 twice, each followed by a read of 6.
const Log kReadGains = {
    Cmd(144),        Pause(30),  Get(29, 0x0155), Pause(30), "set 11=144 size 0", Pause(300),
    Get(29, 0x01A7), Pause(30),  Cmd(145),        Pause(30), Get(6, 0x0290),      Pause(30),
    Cmd(145),        Pause(150), Get(6, 0x0262),  Pause(30)};

// ReadGains stores the measured gains in station.state; the tests below see them reach the
// settings' lock gains.
TEST(ReadGainsTest, KeepsTheLowByteOfTheSecondReadings) {
    Station station;
    ScriptGains(station.camera);
    station.operations.ReadGains();
    EXPECT_EQ(station.log, kReadGains);
    EXPECT_EQ(station.state.measuredRedGain, kMeasuredRed);
    EXPECT_EQ(station.state.measuredBlueGain, kMeasuredBlue);
}

// "ChromaLevel" 3, "Sharpness" 9, both confirmed at once.
const Log kChromaAndSharpness = Concat(
    {{Data(3), Cmd(31)}, ConfirmedAtOnce(32, 3), {Data(9), Cmd(178)}, ConfirmedAtOnce(174, 9)});

TEST(ApplyLiveSettingsTest, ByAutoWhite) {
    // Auto White 1 and 2 lock the gains. After the lock confirms 5, red LiveGain(3, 200) = 203 is
    // sent once and blue LiveGain(-2, 90) = 88 twice.
    const Log lockedGains = Concat({{Cmd(12)},
                                    ConfirmedAtOnce(169, 5),
                                    {Data(203), Pause(20), Cmd(142), Pause(20)},
                                    Repeat(2, {Data(88), Pause(100), Cmd(143), Pause(50)})});
    struct Case {
        int32_t autoWhite;
        Log tail;
        int32_t autoWhiteAfter;
        bool gainsMeasured;
    };
    // Auto White 0 balances twice, each run confirmed by 169 reading 0, then measures, locks and
    // ends at Auto White 1 with the measured gains. Auto White 3 sends nothing after chroma and
    // sharpness.
    const Case cases[] = {
        {0,
         Concat({Repeat(2, Concat({{Cmd(7)}, ConfirmedAtOnce(169, 0), {Pause(200)}})),
                 kReadGains,
                 {Cmd(12)},
                 ConfirmedAtOnce(169, 5)}),
         1, true},
        {1, lockedGains, 1, false},
        {2, lockedGains, 2, false},
        {3, {}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Auto White " + std::to_string(c.autoWhite));
        Station station;
        StationSettings& settings = station.settings;
        settings.chromaLevel = 3;
        settings.sharpness = 9;
        settings.autoWhite = c.autoWhite;
        settings.redPreviewOffset = 3;
        settings.redLockGain = 200;
        settings.bluePreviewOffset = -2;
        settings.blueLockGain = 90;
        station.camera.Answer(32, 29, {3});
        station.camera.Answer(174, 29, {9});
        // The two zeros confirm the two balance runs of Auto White 0 before the 5 confirms the
        // lock.
        station.camera.Answer(169, 29, {0, 0, 5});
        // For 1 and 2 the lock confirm is the first read of 169, so it must answer 5 at once.
        if (c.autoWhite == 1 || c.autoWhite == 2) station.camera.Answer(169, 29, {5});
        ScriptGains(station.camera);

        station.operations.ApplyLiveSettings();
        EXPECT_EQ(station.log, Concat({kChromaAndSharpness, c.tail}));
        EXPECT_EQ(settings.autoWhite, c.autoWhiteAfter);
        // With both offsets at 0, LiveGain gives the measured gains back unchanged.
        if (c.gainsMeasured) {
            EXPECT_EQ(settings.redPreviewOffset, 0);
            EXPECT_EQ(settings.bluePreviewOffset, 0);
            EXPECT_EQ(settings.redLockGain, kMeasuredRed);
            EXPECT_EQ(settings.blueLockGain, kMeasuredBlue);
        } else {
            EXPECT_EQ(settings.redPreviewOffset, 3);
            EXPECT_EQ(settings.redLockGain, 200);
        }
    }
}

// An identified camera shows the instructions, sends command 7 twice, waits for 169 to read 0,
// measures, locks with 169 reading 5 and beeps. The offsets end at 0 and Auto White at 1.
TEST(AccurateWhiteBalanceTest, IdentifiedCameraInstructsBalancesAndLocks) {
    Station station;
    station.state.cameraIdentified = true;
    station.settings.redPreviewOffset = 4;
    station.settings.bluePreviewOffset = 5;
    station.camera.Answer(169, 29, {0, 5});
    ScriptGains(station.camera);
    station.operations.AccurateWhiteBalance();
    const Log expected =
        Concat({{"show Accurate White Balance: "
                 "1.Position white or gray object in front of camera close to subject \r\n"
                 "2.Zoom in so white objects is atleast 1/4 of screen size.\r\n"
                 "3.Click OK and wait for beep to remove white object\r\n"
                 "4.Repeat if necessary [info]",
                 Cmd(7), Pause(500), Cmd(7)},
                ConfirmedAtOnce(169, 0),
                {Pause(500)},
                kReadGains,
                {Cmd(12)},
                ConfirmedAtOnce(169, 5),
                {"beep 300/250"}});
    EXPECT_EQ(station.log, expected);
    EXPECT_EQ(station.settings.redPreviewOffset, 0);
    EXPECT_EQ(station.settings.bluePreviewOffset, 0);
    EXPECT_EQ(station.settings.autoWhite, 1);
    EXPECT_EQ(station.settings.redLockGain, kMeasuredRed);
    EXPECT_EQ(station.settings.blueLockGain, kMeasuredBlue);
}

// Any other camera runs commands 34 and 35 with no status poll and beeps before measuring. It then
// locks by sending command 12 twice with a pause between, instead of a confirm.
TEST(AccurateWhiteBalanceTest, OtherCameraUsesTheTwoStepBalance) {
    Station station;
    station.state.cameraIdentified = false;
    station.settings.redPreviewOffset = 4;
    ScriptGains(station.camera);
    station.operations.AccurateWhiteBalance();
    const Log expected = Concat({{Cmd(34), Pause(700), Cmd(35), Pause(700), "beep 1000/50"},
                                 kReadGains,
                                 {Cmd(12), Pause(50), Cmd(12)}});
    EXPECT_EQ(station.log, expected);
    EXPECT_EQ(station.settings.redPreviewOffset, 0);
    EXPECT_EQ(station.settings.autoWhite, 1);
    EXPECT_EQ(station.settings.redLockGain, kMeasuredRed);
    EXPECT_EQ(station.settings.blueLockGain, kMeasuredBlue);
}

}  // namespace
}  // namespace pd::testing
