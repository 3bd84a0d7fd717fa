// The "Advanced" page's rules against the recording camera.
#include <gtest/gtest.h>

#include "camera_test_rig.h"
#include "portraitdesk/dialogs/settings_page_rules.h"

namespace pd::testing {
namespace {

// Members initialise in declaration order, so station comes first; rules and the two references
// then bind to it.
struct Page {
    Station station;
    AdvancedRules rules{station.settings, station.operations};
    StationSettings& settings = station.settings;
    Log& log = station.log;
};

// A negative delta lowers by one whatever its size (8 by -3 gives 7) and never below 3, even from
// 2. A rise past 15 gives 8, as 15 or 40 by +1 show, while 1 by +1 gives 2.
TEST(SharpnessStepTest, DownStopsAtThreeUpPastFifteenGivesEight) {
    struct Case {
        int32_t value, delta, stepped;
    };
    for (const Case& c : {Case{15, 1, 8}, Case{14, 1, 15}, Case{3, -1, 3}, Case{4, -1, 3},
                          Case{2, -1, 3}, Case{8, -3, 7}, Case{1, 1, 2}, Case{40, 1, 8}}) {
        EXPECT_EQ(SharpnessStep(c.value, c.delta), c.stepped) << c.value << " by " << c.delta;
    }
}

// Opening sends command 9 for auto focus or 10 for manual, and 130 for exposure mode 1 or 131 for
// 0. It then sends command 60, whose read, 1234, appears as decimal firmware text.
TEST(AdvancedOpenTest, SetsFocusAndMeteringAndReadsTheFirmware) {
    struct Case {
        int32_t autoFocus, exposure;
        int32_t focusCommand, meteringCommand;
    };
    for (const Case& c : {Case{1, 1, 9, 130}, Case{0, 0, 10, 131}}) {
        SCOPED_TRACE(c.autoFocus);
        Page page;
        StationSettings& s = page.settings;
        s.autoFocus = c.autoFocus;
        s.autoExposureMode = c.exposure;
        s.sharpness = 11;
        s.flashSharpness = 5;
        s.lockZoom = 1;
        s.lockIris = 0;
        s.colorCorrectionLock = 1;
        s.previewCapture = 0;
        s.badgePartnerCompatible = 1;
        page.station.camera.Answer(60, 29, {1234});
        page.rules.Initialise();
        EXPECT_EQ(page.log, Lines({Cmd(c.focusCommand), Cmd(c.meteringCommand), Cmd(60), Pause(50),
                                   Get(29, 1234)}));
        // The remaining fields mirror the settings; lockColour comes from colorCorrectionLock and
        // entrust from badgePartnerCompatible.
        const AdvancedFields& f = page.rules.fields();
        EXPECT_EQ(f.firmwareText, "1234");
        EXPECT_EQ(f.focusMode, c.autoFocus);
        EXPECT_EQ(f.exposureMode, c.exposure);
        EXPECT_EQ(f.liveSharpness, 11);
        EXPECT_EQ(f.flashSharpness, 5);
        EXPECT_EQ(f.lockZoom, 1);
        EXPECT_EQ(f.lockIris, 0);
        EXPECT_EQ(f.lockColour, 1);
        EXPECT_EQ(f.previewCapture, 0);
        EXPECT_EQ(f.entrust, 1);
    }
}

// The stepped value is sent with command 178, then 174 is polled twice, each poll confirmed at
// once; 9 by +1 sends 10.
TEST(AdvancedSharpnessTest, LiveStepsGoToTheCameraWithTwoStatusWaits) {
    struct Case {
        int32_t start, delta, sent;
    };
    for (const Case& c : {Case{15, 1, 8}, Case{3, -1, 3}, Case{9, 1, 10}}) {
        SCOPED_TRACE(c.start);
        Page page;
        page.settings.sharpness = c.start;
        page.station.camera.Answer(174, 29, {c.sent});
        page.rules.StepLiveSharpness(c.delta);
        EXPECT_EQ(page.log, Concat({{Data(c.sent), Cmd(178)},
                                    ConfirmedAtOnce(174, c.sent),
                                    ConfirmedAtOnce(174, c.sent)}));
        EXPECT_EQ(page.settings.sharpness, c.sent);
        EXPECT_EQ(page.rules.fields().liveSharpness, c.sent);
    }
}

// Flash sharpness uses the same step (15 by +1 gives 8, 8 by -1 gives 7), but each step only
// stores the value and logs a pause of 20.
TEST(AdvancedSharpnessTest, FlashStepsAreOnlyStored) {
    Page page;
    page.settings.flashSharpness = 15;
    page.rules.StepFlashSharpness(1);
    EXPECT_EQ(page.settings.flashSharpness, 8);
    page.rules.StepFlashSharpness(-1);
    EXPECT_EQ(page.settings.flashSharpness, 7);
    EXPECT_EQ(page.log, Lines({Pause(20), Pause(20)}));
}

// These are the same commands as on opening: 130 and 131 store metering 1 and 0, and 10 and 9
// store focus 0 and 1.
TEST(AdvancedChoiceTest, FocusAndMeteringRadiosSendAndStore) {
    Page page;
    page.rules.ChooseCenterMetering();
    EXPECT_EQ(page.settings.autoExposureMode, 1);
    page.rules.ChooseWideMetering();
    EXPECT_EQ(page.settings.autoExposureMode, 0);
    page.rules.ChooseManualFocus();
    EXPECT_EQ(page.settings.autoFocus, 0);
    page.rules.ChooseAutoFocus();
    EXPECT_EQ(page.settings.autoFocus, 1);
    EXPECT_EQ(page.log, Lines({Cmd(130), Cmd(131), Cmd(10), Cmd(9)}));
}

// TakeChoices copies the boxes without sending anything. lockIris maps 2 to 0 while lockColour
// stores 2 as is, and a previewCapture of -1 keeps the stored 0.
TEST(AdvancedChoiceTest, LockBoxesAndSwitchesBecomeTheSettings) {
    Page page;
    AdvancedFields& f = page.rules.fields();
    f.lockZoom = 1;
    f.lockIris = 2;  // indeterminate is not checked
    f.lockColour = 2;
    f.previewCapture = 0;
    f.entrust = 1;
    page.rules.TakeChoices();
    EXPECT_EQ(page.settings.lockZoom, 1);
    EXPECT_EQ(page.settings.lockIris, 0);
    EXPECT_EQ(page.settings.colorCorrectionLock, 2);
    EXPECT_EQ(page.settings.previewCapture, 0);
    EXPECT_EQ(page.settings.badgePartnerCompatible, 1);
    f.previewCapture = -1;  // no radio checked
    page.rules.TakeChoices();
    EXPECT_EQ(page.settings.previewCapture, 0);
    EXPECT_TRUE(page.log.empty());
}

// Defaults send the factory sharpness with command 178 and no status poll, then wide metering 131
// and auto focus 9. Preview capture becomes 1, while the locks and badgePartnerCompatible keep
// their values.
TEST(AdvancedDefaultsTest, FactoryValuesWideMeteringAutoFocusLocksUntouched) {
    Page page;
    StationSettings& s = page.settings;
    s.defaultSharpness = 9;
    s.defaultFlashSharpness = 4;
    s.sharpness = 13;
    s.autoExposureMode = 1;
    s.autoFocus = 0;
    s.previewCapture = 0;
    s.lockZoom = 1;
    s.lockIris = 1;
    s.colorCorrectionLock = 1;
    s.badgePartnerCompatible = 1;
    page.rules.PageDefaults();
    EXPECT_EQ(page.log, Lines({Data(9), Pause(20), Cmd(178), Pause(50), Cmd(131), Cmd(9)}));
    EXPECT_EQ(s.sharpness, 9);
    EXPECT_EQ(s.flashSharpness, 4);
    EXPECT_EQ(s.autoExposureMode, 0);
    EXPECT_EQ(s.autoFocus, 1);
    EXPECT_EQ(s.previewCapture, 1);
    EXPECT_EQ(s.lockZoom, 1);
    EXPECT_EQ(s.lockIris, 1);
    EXPECT_EQ(s.colorCorrectionLock, 1);
    EXPECT_EQ(s.badgePartnerCompatible, 1);
    EXPECT_EQ(page.rules.fields().exposureMode, 0);
    EXPECT_EQ(page.rules.fields().liveSharpness, 9);
}

// A factory sharpness of 40 falls back to 8 and a flash sharpness of 0 to 6, and 8 is the first
// value sent.
TEST(AdvancedDefaultsTest, FactorySharpnessTheCameraCannotTakeFallsBack) {
    Page page;
    page.settings.defaultSharpness = 40;
    page.settings.defaultFlashSharpness = 0;
    page.rules.PageDefaults();
    EXPECT_EQ(page.settings.sharpness, 8);
    EXPECT_EQ(page.settings.flashSharpness, 6);
    EXPECT_EQ(page.log.front(), Data(8));
}

}  // namespace
}  // namespace pd::testing
