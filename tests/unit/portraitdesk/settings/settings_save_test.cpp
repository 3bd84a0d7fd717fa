/*
 * Tests SaveSettingsToIni against an in-memory INI store that records each write in order. Nothing
 * is written until settingsLoaded is set. After that the keys go out in IniSaveOrder, and each
 * value kind has its own text form. A round trip (save, then LoadSettingsFromIni) must give back
 * the saved text of every saved member.
 */
#include "portraitdesk/settings/settings_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portraitdesk/settings/memory_stores.h"
#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_load.h"
#include "settings_fakes.h"

namespace pd {
namespace {

// Saving writes nothing unless settingsLoaded is set, so most tests start from settings that are
// marked as loaded.
StationSettings LoadedSettings() {
    StationSettings settings;
    settings.settingsLoaded = true;
    return settings;
}

// Lists the keys in the order they were written, including repeats, which a map of values would
// hide.
std::vector<std::string> WrittenKeys(const MemoryIniStore& ini) {
    std::vector<std::string> keys;
    for (const auto& write : ini.writes) keys.push_back(write.first);
    return keys;
}

// Even when nothing is written, the top and left arguments are still copied into the settings.
TEST(SaveSettingsToIni, WritesNothingBeforeSettingsWereLoaded) {
    MemoryIniStore ini;
    StationSettings settings;
    SaveSettingsToIni(ini, settings, 33, 44);
    EXPECT_TRUE(ini.writes.empty());
    EXPECT_EQ(settings.top, 33);
    EXPECT_EQ(settings.left, 44);
}

// Sharpness appears twice in this list, matching the save order that the schema test allows.
TEST(SaveSettingsToIni, WritesTheKeysInSaveOrder) {
    MemoryIniStore ini;
    StationSettings settings = LoadedSettings();
    SaveSettingsToIni(ini, settings, 0, 0);
    const std::vector<std::string> expected = {
        "Minimal Zoom Value",
        "Minimal Zoom Check",
        "Entrust-InstantID Compatible",
        "Auto Exposure Mode",
        "AutoCrop Vertical Index Offset",
        "AutoCrop Horz Index Offset",
        "Face Horizontal AutoCrop CorrectionFactor",
        "Face Vertical AutoCrop CorrectionFactor",
        "Face Vertical Offset",
        "Face Horizontal Offset",
        "Eye Distance Select",
        "Eye Distance Limit",
        "Look For Face",
        "Zoom Position",
        "Scaled Preview",
        "Display Width",
        "Display Height",
        "CropWidth",
        "CropHeight",
        "AutoFocus",
        "FlashIrisLevel",
        "Top",
        "Left",
        "FlashDelay",
        "PreviewCapture",
        "FlashCapture",
        "Sharpness",
        "RedPreviewOffset",
        "RedFlashOffset",
        "BluePreviewOffset",
        "BlueFlashOffset",
        "ChromaLevel",
        "PTZSpeed",
        "CropSelect",
        "PassWord",
        "LiveCapture",
        "AutoPositionEnabled",
        "Pan Reverse",
        "Lock Zoom",
        "Lock Iris",
        "RotationAngle",
        "Auto White",
        "Red Lock Gain",
        "Blue Lock Gain",
        "DefaultRedPreviewOffset",
        "Flash Color Correction",
        "RedFlashCorrection",
        "BlueFlashCorrection",
        "RedLiveCorrection",
        "BlueLiveCorrection",
        "ColorCorrectionLock",
        "Capture Type",
        "Compression Factor",
        "Path",
        "Flash_Start",
        "Flash_End",
        "Frame_Delay",
        "Save File Type",
        "FlashChromaLevel",
        "Sharpness",
        "FlashSharpness",
        "ReductionSelect",
    };
    EXPECT_EQ(WrittenKeys(ini), expected);
}

// Saving forces autoFocus to 1 and writes "1". A float with no stored text is written in
// six-decimal form, as 1.250000. A float that has stored text is written as that text ("1.830")
// rather than as its value of 2.0. Signed and byte members are written as plain decimals. JPG File
// Name is never saved.
TEST(SaveSettingsToIni, WritesEachKindInItsForm) {
    MemoryIniStore ini;
    StationSettings settings = LoadedSettings();
    settings.autoFocus = 0;
    settings.faceHorizontalCorrectionFactor = 1.25f;
    settings.faceVerticalCorrectionFactor = 2.0f;
    settings.faceVerticalCorrectionFactorText = "1.830";
    settings.redFlashCorrection = -5;
    settings.lockIris = 200;
    settings.flashDelay = 350;
    settings.panReverse = 1;
    settings.path = "D:\\photos\\";
    SaveSettingsToIni(ini, settings, 120, -30);

    EXPECT_EQ(settings.autoFocus, 1);
    EXPECT_EQ(ini.values.at("AutoFocus"), "1");
    EXPECT_EQ(ini.values.at("Face Horizontal AutoCrop CorrectionFactor"), "1.250000");
    EXPECT_EQ(ini.values.at("Face Vertical AutoCrop CorrectionFactor"), "1.830");
    EXPECT_EQ(ini.values.at("RedFlashCorrection"), "-5");
    EXPECT_EQ(ini.values.at("Lock Iris"), "200");
    EXPECT_EQ(ini.values.at("FlashDelay"), "350");
    EXPECT_EQ(ini.values.at("Pan Reverse"), "1");
    EXPECT_EQ(ini.values.at("Path"), "D:\\photos\\");
    EXPECT_EQ(ini.values.at("Top"), "120");
    EXPECT_EQ(ini.values.at("Left"), "-30");
    EXPECT_EQ(ini.values.count("JPG File Name"), 0u);
}

// Every saved numeric member gets a distinct value counting up from 3 through StoreNumber. Members
// whose range those values would break are then given in-range values, and text and float members
// get explicit values. Each saved key must read back with the same saved text.
TEST(SaveSettingsToIni, LoadGivesBackEverySavedMember) {
    StationSettings saved = LoadedSettings();
    LoadContext context;
    context.screen = {1920, 1080};
    // Distinct values make sure a key that loads into the wrong member is caught.
    int32_t next = 3;
    for (const SettingKey& entry : IniKeys()) {
        if (entry.saved && IsNumberKind(entry.field.kind))
            StoreNumber(saved, entry, next++, context);
    }
    saved.previewCapture = 0;
    saved.flashCapture = 0;
    saved.captureType = 2;
    saved.flashSharpness = 7;
    saved.redLiveCorrection = -100;
    saved.password = "secret";
    saved.path = "E:\\out\\";
    saved.faceVerticalCorrectionFactorText = "1.5";
    saved.faceHorizontalCorrectionFactor = 1.75f;

    MemoryIniStore ini;
    SaveSettingsToIni(ini, saved, saved.top, saved.left);
    testing::RecordingHost host;
    StationSettings loaded;
    LoadSettingsFromIni(ini, loaded, host);

    for (const SettingKey& entry : IniKeys()) {
        if (!entry.saved) continue;
        EXPECT_EQ(SavedTextOf(loaded, entry.field), SavedTextOf(saved, entry.field)) << entry.key;
    }
    EXPECT_FLOAT_EQ(loaded.faceVerticalCorrectionFactor, 1.5f);
}

}  // namespace
}  // namespace pd
