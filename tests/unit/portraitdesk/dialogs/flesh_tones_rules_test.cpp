// The "Flesh Tones" page's rules against the recording camera: what opening the
// page, each spin click, the white-balance radios and "Page Defaults" store and
// send.
#include <gtest/gtest.h>

#include "camera_test_rig.h"
#include "portraitdesk/dialogs/settings_page_rules.h"

namespace pd::testing {
namespace {

// Declaration order puts station first, so rules and the references bind to its settings, state
// and operations.
struct Page {
    Station station;
    FleshTonesRules rules{station.settings, station.state, station.operations};
    StationSettings& settings = station.settings;
    Log& log = station.log;
};

// The camera's two readings of each gain; only the low byte of the second counts.
void ScriptGains(ScriptedCamera& camera) {
    camera.Answer(144, 29, {0x0155, 0x01A7});
    camera.Answer(145, 6, {0x0290, 0x0262});
}
// 0xA7 and 0x62 are the low bytes of the second readings, 0x01A7 and 0x0262.
constexpr int32_t kMeasuredRed = 0xA7;
constexpr int32_t kMeasuredBlue = 0x62;
// Expected log of one ReadGains call, the same sequence the camera tests expect.
const Log kReadGains = {
    Cmd(144),        Pause(30),  Get(29, 0x0155), Pause(30), "set 11=144 size 0", Pause(300),
    Get(29, 0x01A7), Pause(30),  Cmd(145),        Pause(30), Get(6, 0x0290),      Pause(30),
    Cmd(145),        Pause(150), Get(6, 0x0262),  Pause(30)};

// Auto White 0 zeroes the live offsets in both the fields and the settings and disables their
// spins; Auto White 1 keeps 7 and -4 and enables them.
TEST(FleshTonesOpenTest, AutoWhiteClearsTheLiveOffsetsAndManualKeepsThem) {
    for (int32_t autoWhite : {0, 1}) {
        SCOPED_TRACE(autoWhite);
        Page page;
        page.settings.autoWhite = autoWhite;
        page.settings.redPreviewOffset = 7;
        page.settings.bluePreviewOffset = -4;
        page.settings.chromaLevel = 3;
        page.settings.flashChromaLevel = 1;
        page.settings.redFlashOffset = 5;
        page.settings.ptzSpeed = 2;
        page.rules.Initialise();
        const FleshTonesFields& f = page.rules.fields();
        const bool manual = autoWhite == 1;
        EXPECT_EQ(f.liveRed, manual ? 7 : 0);
        EXPECT_EQ(f.liveBlue, manual ? -4 : 0);
        EXPECT_EQ(page.settings.redPreviewOffset, manual ? 7 : 0);
        EXPECT_EQ(page.settings.bluePreviewOffset, manual ? -4 : 0);
        EXPECT_EQ(f.liveRedBlueEnabled, manual);
        EXPECT_EQ(f.whiteMode, autoWhite);
        EXPECT_EQ(f.liveColour, 3);
        EXPECT_EQ(f.flashColour, 1);
        EXPECT_EQ(f.flashRed, 5);
        EXPECT_EQ(f.zoomSpeed, 2);
        EXPECT_TRUE(page.log.empty()) << "opening the page sends nothing";
    }
}

// Live red 3 + 1 = 4 sends LiveGain(4, 200) = 204 with command 142, and live blue 0 − 1 = −1 sends
// 89 with command 143. Live colour sends its level with command 31 and a confirm on 32. Flash
// spins only store.
TEST(FleshTonesSpinTest, LiveValuesGoToTheCameraFlashValuesAreOnlyStored) {
    struct Case {
        const char* name;
        FleshSpin spin;
        int32_t start;
        int32_t delta;
        int32_t stored;
        Log sent;
    };
    // Red lock gain 200, blue lock gain 90; chroma confirmed by the camera.
    const Case cases[] = {
        {"live red up", FleshSpin::LiveRed, 3, 1, 4, {Data(204), Cmd(142)}},
        {"live red down any step", FleshSpin::LiveRed, 3, -5, 2, {Data(202), Cmd(142)}},
        {"live red at the top", FleshSpin::LiveRed, 50, 1, 50, {Data(250), Cmd(142)}},
        {"live blue down", FleshSpin::LiveBlue, 0, -1, -1, {Data(89), Cmd(143)}},
        {"live colour up at 4", FleshSpin::LiveColour, 4, 1, 4,
         Concat({{Data(4), Cmd(31)}, ConfirmedAtOnce(32, 4)})},
        {"live colour down at 0", FleshSpin::LiveColour, 0, -1, 0,
         Concat({{Data(0), Cmd(31)}, ConfirmedAtOnce(32, 0)})},
        {"flash red", FleshSpin::FlashRed, -50, -1, -50, {}},
        {"flash blue", FleshSpin::FlashBlue, 10, 1, 11, {}},
        {"flash colour", FleshSpin::FlashColour, 2, 1, 3, {}},
    };
    // Red and blue stop at 50 and -50 and colour at 0 and 4. A downward click moves one step
    // whatever its size, so 3 by -5 gives 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        StationSettings& s = page.settings;
        s.autoWhite = 1;
        s.redLockGain = 200;
        s.blueLockGain = 90;
        // The pointers pick the setting and the page field each spin should change, so one loop
        // checks all six spins.
        int32_t* setting = nullptr;
        int32_t* field = nullptr;
        FleshTonesFields& f = page.rules.fields();
        switch (c.spin) {
            case FleshSpin::LiveRed:
                setting = &s.redPreviewOffset;
                field = &f.liveRed;
                break;
            case FleshSpin::LiveBlue:
                setting = &s.bluePreviewOffset;
                field = &f.liveBlue;
                break;
            case FleshSpin::LiveColour:
                setting = &s.chromaLevel;
                field = &f.liveColour;
                break;
            case FleshSpin::FlashRed:
                setting = &s.redFlashOffset;
                field = &f.flashRed;
                break;
            case FleshSpin::FlashBlue:
                setting = &s.blueFlashOffset;
                field = &f.flashBlue;
                break;
            case FleshSpin::FlashColour:
                setting = &s.flashChromaLevel;
                field = &f.flashColour;
                break;
        }
        *setting = c.start;
        // The start value is set before Initialise so the page loads it into the field the spin
        // steps from.
        page.rules.Initialise();
        // Scripting chroma to the expected level lets a live colour spin confirm at once; the
        // expected logs show the other spins never poll it.
        page.station.camera.Answer(32, 29, {c.stored});
        page.rules.Spin(c.spin, c.delta);
        EXPECT_EQ(*setting, c.stored);
        EXPECT_EQ(*field, c.stored);
        EXPECT_EQ(page.log, c.sent);
    }
}

// The offsets are stored past what the register holds, 10 and -8, but the gains sent are held: 250
// + 10 gives 255 and 3 − 8 gives 0.
TEST(FleshTonesSpinTest, TheLiveGainStaysWithinWhatTheCameraTakes) {
    Page page;
    page.settings.autoWhite = 1;
    page.settings.redLockGain = 250;
    page.settings.redPreviewOffset = 9;
    page.settings.blueLockGain = 3;
    page.settings.bluePreviewOffset = -7;
    page.rules.Initialise();
    page.rules.Spin(FleshSpin::LiveRed, 1);
    page.rules.Spin(FleshSpin::LiveBlue, -1);
    EXPECT_EQ(page.log, Lines({Data(255), Cmd(142), Data(0), Cmd(143)}));
    EXPECT_EQ(page.settings.redPreviewOffset, 10);
    EXPECT_EQ(page.settings.bluePreviewOffset, -8);
}

// Choosing auto sends command 7, measures, and locks with 169 confirming 5. It stores the measured
// gains with zero offsets and Auto White 0, and disables live red and blue while live colour stays
// enabled.
TEST(FleshTonesWhiteTest, AutoWhiteMeasuresAndLocksTheGains) {
    Page page;
    page.settings.autoWhite = 1;
    page.settings.redPreviewOffset = 6;
    page.settings.bluePreviewOffset = 2;
    page.rules.Initialise();
    ScriptGains(page.station.camera);
    page.station.camera.Answer(169, 29, {5});
    page.rules.ChooseAutoWhite();
    EXPECT_EQ(page.log,
              Concat({{Cmd(7), Pause(200)}, kReadGains, {Cmd(12)}, ConfirmedAtOnce(169, 5)}));
    EXPECT_EQ(page.settings.autoWhite, 0);
    EXPECT_EQ(page.settings.redLockGain, kMeasuredRed);
    EXPECT_EQ(page.settings.blueLockGain, kMeasuredBlue);
    EXPECT_EQ(page.settings.redPreviewOffset, 0);
    EXPECT_EQ(page.settings.bluePreviewOffset, 0);
    EXPECT_FALSE(page.rules.fields().liveRedBlueEnabled);
    EXPECT_TRUE(page.rules.fields().liveColourEnabled);
}

// Manual sends no command 7; it measures, then locks with command 12 and a pause. Each lock gain
// is stored as the measured gain less the shown offset: 0xA7 − 5 = 162 and 0x62 + 3 = 101, so
// LiveGain(5, 162) still gives 0xA7.
TEST(FleshTonesWhiteTest, ManualLocksTheGainsLessTheLiveOffsetsShown) {
    Page page;
    page.rules.Initialise();
    // The operator's values as the page took them from its controls.
    page.rules.fields().liveRed = 5;
    page.rules.fields().liveBlue = -3;
    ScriptGains(page.station.camera);
    page.rules.ChooseManualWhite();
    EXPECT_EQ(page.log, Concat({kReadGains, {Cmd(12), Pause(50)}}));
    EXPECT_EQ(page.settings.autoWhite, 1);
    EXPECT_EQ(page.settings.redLockGain, kMeasuredRed - 5);
    EXPECT_EQ(page.settings.blueLockGain, kMeasuredBlue + 3);
    EXPECT_TRUE(page.rules.fields().liveRedBlueEnabled);
}

// Defaults send command 7, then the preview chroma with command 146. A factory chroma of 9 or -1
// falls back to 2 and is written back into the default, while 3 is kept.
TEST(FleshTonesDefaultsTest, RestoresTheFactoryValuesAndKeepsSpeedAndCorrection) {
    struct Case {
        int32_t defaultPreviewChroma;
        int32_t chromaSent;
    };
    for (const Case& c : {Case{9, 2}, Case{-1, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.defaultPreviewChroma);
        Page page;
        StationSettings& s = page.settings;
        s.autoWhite = 1;
        s.redPreviewOffset = 4;
        s.defaultChromaPreviewLevel = c.defaultPreviewChroma;
        s.defaultRedFlashOffset = -6;
        s.defaultBlueFlashOffset = 7;
        s.defaultChromaFlashLevel = 1;
        s.ptzSpeed = 0;
        s.flashColorCorrection = 0;
        page.rules.Initialise();
        page.rules.PageDefaults();
        EXPECT_EQ(page.log,
                  Lines({Cmd(7), Pause(200), Data(c.chromaSent), Pause(10), Cmd(146), Pause(250)}));
        EXPECT_EQ(s.defaultChromaPreviewLevel, c.chromaSent);
        EXPECT_EQ(s.chromaLevel, c.chromaSent);
        // Auto White ends at 0 with zero live offsets. Flash values come from the defaults, the
        // flash delay becomes 500, and zoom speed and flash correction are left as they were.
        EXPECT_EQ(s.autoWhite, 0);
        EXPECT_EQ(s.redPreviewOffset, 0);
        EXPECT_EQ(s.redFlashOffset, -6);
        EXPECT_EQ(s.blueFlashOffset, 7);
        EXPECT_EQ(s.flashChromaLevel, 1);
        EXPECT_EQ(s.flashDelay, 500);
        EXPECT_EQ(s.ptzSpeed, 0);
        EXPECT_EQ(s.flashColorCorrection, 0);
        const FleshTonesFields& f = page.rules.fields();
        EXPECT_EQ(f.liveColour, c.chromaSent);
        EXPECT_EQ(f.flashRed, -6);
        EXPECT_EQ(f.flashDelay, 500);
        EXPECT_FALSE(f.liveRedBlueEnabled);
    }
}

// Factory flash offsets of 80 and -90 become 50 and -50, and a flash chroma of 7 becomes 2.
TEST(FleshTonesDefaultsTest, FlashFactoryValuesOutsideTheSpinRangesAreHeldToThem) {
    Page page;
    page.settings.defaultRedFlashOffset = 80;
    page.settings.defaultBlueFlashOffset = -90;
    page.settings.defaultChromaFlashLevel = 7;
    page.rules.PageDefaults();
    EXPECT_EQ(page.settings.redFlashOffset, 50);
    EXPECT_EQ(page.settings.blueFlashOffset, -50);
    EXPECT_EQ(page.settings.flashChromaLevel, 2);
}

// Flash correction and zoom speed are stored as chosen and send nothing.
TEST(FleshTonesChoiceTest, FlashCorrectionAndZoomSpeedAreStored) {
    Page page;
    page.rules.ChooseFlashCorrection(1);
    EXPECT_EQ(page.settings.flashColorCorrection, 1);
    page.rules.ChooseFlashCorrection(0);
    EXPECT_EQ(page.settings.flashColorCorrection, 0);
    for (int32_t speed : {0, 1, 2}) {
        page.rules.ChooseZoomSpeed(speed);
        EXPECT_EQ(page.settings.ptzSpeed, speed);
    }
    EXPECT_TRUE(page.log.empty());
}

// Where the first argument is at least the third, the sheet sits at their difference (600 − 400 =
// 200, 400 − 400 = 0) at the given y. With 100 against 400 there is no room, so the sheet goes to
// 2 and the main window to 2 + 400 = 402.
TEST(SheetPlacementTest, LeftOfTheMainWindowOrTheMainWindowMovesRight) {
    const SheetPlacement room = PlaceSheetLeftOf(600, 40, 400);
    EXPECT_FALSE(room.moveMainWindow);
    EXPECT_EQ(room.sheetX, 200);
    EXPECT_EQ(room.sheetY, 40);
    const SheetPlacement exact = PlaceSheetLeftOf(400, 0, 400);
    EXPECT_FALSE(exact.moveMainWindow);
    EXPECT_EQ(exact.sheetX, 0);
    const SheetPlacement none = PlaceSheetLeftOf(100, 30, 400);
    EXPECT_TRUE(none.moveMainWindow);
    EXPECT_EQ(none.mainX, 402);
    EXPECT_EQ(none.sheetX, 2);
    EXPECT_EQ(none.sheetY, 30);
}

}  // namespace
}  // namespace pd::testing
