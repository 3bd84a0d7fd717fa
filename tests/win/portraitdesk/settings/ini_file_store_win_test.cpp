/*
 * Exercises IniFileStore on a real INI file in the temp folder, which the fixture deletes before
 * and after each test so every test starts without it. The tests cover defaults before writing,
 * case-insensitive keys, separate sections, the 254-character read limit, and a full
 * SaveSettingsToIni then LoadSettingsFromIni round trip that compares every saved key.
 */
#include "portraitdesk/settings/ini_file_store_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_save.h"
#include "portraitdesk/settings/settings_text.h"
#include "settings_fakes.h"
#include "win_test_places.h"

namespace pd {
namespace {

class IniFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteFileA(path_.c_str()); }
    void TearDown() override { DeleteFileA(path_.c_str()); }

    const std::string path_ = testing::ScratchIniPath();
    // Keys written here live under section "Orrivex_HD+"; a store on another section of the same
    // file does not see them.
    IniFileStore store_{path_, "Orrivex_HD+"};
};

TEST_F(IniFileStoreTest, ReadsDefaultsUntilWrittenThenTheValue) {
    EXPECT_EQ(store_.ReadText("Zoom Position", "10"), "10");
    ASSERT_TRUE(store_.WriteText("Zoom Position", "-42"));
    ASSERT_TRUE(store_.WriteText("Path", "C:\\users\\public\\"));
    ASSERT_TRUE(store_.WriteText("PassWord", ""));
    EXPECT_EQ(store_.ReadText("Zoom Position", "10"), "-42");
    // Key lookup ignores letter case.
    EXPECT_EQ(store_.ReadText("zoom position", "10"), "-42");
    EXPECT_EQ(store_.ReadText("Path", ""), "C:\\users\\public\\");
    // An empty value that was written reads back empty, not as the default.
    EXPECT_EQ(store_.ReadText("PassWord", "None"), "");
    EXPECT_EQ(store_.ReadText("Missing", "dflt"), "dflt");

    IniFileStore otherSection(path_, "Other");
    EXPECT_EQ(otherSection.ReadText("Zoom Position", "7"), "7");
}

TEST_F(IniFileStoreTest, ReadsAtMost254Characters) {
    ASSERT_TRUE(store_.WriteText("Path", std::string(300, 'q')));
    // 300 characters are written but only 254 come back.
    EXPECT_EQ(store_.ReadText("Path", ""), std::string(254, 'q'));
}

TEST_F(IniFileStoreTest, SaveThenLoadGivesTheSameMembers) {
    StationSettings saved;
    saved.settingsLoaded = true;
    saved.zoomPosition = 812;
    saved.redFlashCorrection = -7;
    saved.lockIris = 250;
    saved.faceHorizontalCorrectionFactor = 1.25f;
    saved.faceVerticalCorrectionFactorText = "1.83";
    saved.password = "open sesame";
    saved.cropWidth = 400;
    saved.flashSharpness = 12;
    saved.captureType = 1;
    // The 100 and 200 passed here come back from the load as top and left.
    SaveSettingsToIni(store_, saved, 100, 200);
    // The float is written with six decimals, so 1.25 becomes "1.250000".
    EXPECT_EQ(store_.ReadText("Face Horizontal AutoCrop CorrectionFactor", ""), "1.250000");

    IniFileStore reread(path_, "Orrivex_HD+");
    testing::RecordingHost host;
    StationSettings loaded;
    // Read from the file before loading: the save wrote 425 for this key, although the test never
    // set it on saved.
    EXPECT_EQ(ParseSettingInt(reread.ReadText("Face Vertical Offset", "10")), 425);
    LoadSettingsFromIni(reread, loaded, host);

    for (const SettingKey& entry : IniKeys()) {
        if (!entry.saved) continue;
        // Streaming the key names the failing entry when two members differ.
        EXPECT_EQ(SavedTextOf(loaded, entry.field), SavedTextOf(saved, entry.field)) << entry.key;
    }
    EXPECT_EQ(loaded.top, 100);
    EXPECT_EQ(loaded.left, 200);
    // The load sets captureCropWidth to 800, a member the test never set on saved, while cropWidth
    // was saved as 400.
    EXPECT_EQ(loaded.captureCropWidth, 800);
}

}  // namespace
}  // namespace pd
