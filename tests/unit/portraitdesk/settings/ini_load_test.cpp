/*
 * Tests LoadSettingsFromIni against an in-memory INI store and a recording host. Each case loads a
 * fresh StationSettings and then inspects the members after the load's range checks and
 * conversions. The tests cover clamping and defaulting of numbers, how text is turned into
 * numbers, defaults copied from other keys, truncation of long text, and the points during the
 * load at which the host is called back. A garbage-file sweep checks that every guarded member
 * ends inside its range, whatever text it was given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "portraitdesk/settings/memory_stores.h"
#include "portraitdesk/settings/settings_load.h"
#include "settings_fakes.h"

namespace pd {
namespace {

using testing::RecordingHost;

// A single INI key with its raw text, an accessor that reads the member the key fills, and the
// value that member must hold after loading.
struct LoadCase {
    const char* key;
    const char* text;
    std::function<int32_t(const StationSettings&)> member;
    int32_t expected;
};

// Loads into default-constructed settings, so every member that no key sets keeps its
// StationSettings default.
StationSettings LoadIni(MemoryIniStore& ini, RecordingHost& host) {
    StationSettings settings;
    LoadSettingsFromIni(ini, settings, host);
    return settings;
}

TEST(LoadSettingsFromIni, ChecksAndConvertsEachValue) {
    // FlashSharpness above 3..14 falls back to 5, while values below the range become 3; "" reads
    // as 0 and so also becomes 3. With the host's 1920x1080 screen, Top 5000 becomes 1078 and Left
    // 3000 becomes 1910. Capture crop sizes are twice the crop: 300 gives 600, and CropHeight 1000
    // is capped at 720, giving 1440. Leading digits are parsed ("12abc" gives 12), and overflow
    // saturates to the int32 maximum. Byte members keep the low 8 bits (300 gives 44). Signed
    // bytes wrap, so 200 becomes 200 - 256 = -56.
    const LoadCase cases[] = {
        {"FlashSharpness", "20", [](auto& s) { return s.flashSharpness; }, 5},
        {"FlashSharpness", "15", [](auto& s) { return s.flashSharpness; }, 5},
        {"FlashSharpness", "14", [](auto& s) { return s.flashSharpness; }, 14},
        {"FlashSharpness", "2", [](auto& s) { return s.flashSharpness; }, 3},
        {"FlashSharpness", "", [](auto& s) { return s.flashSharpness; }, 3},
        {"Capture Type", "7", [](auto& s) { return s.captureType; }, 0},
        {"Capture Type", "-1", [](auto& s) { return s.captureType; }, 0},
        {"Capture Type", "2", [](auto& s) { return s.captureType; }, 2},
        {"PreviewCapture", "-1", [](auto& s) { return s.previewCapture; }, 1},
        {"PreviewCapture", "0", [](auto& s) { return s.previewCapture; }, 0},
        {"FlashCapture", "2", [](auto& s) { return s.flashCapture; }, 1},
        {"Top", "-5", [](auto& s) { return s.top; }, 2},
        {"Top", "1080", [](auto& s) { return s.top; }, 1080},
        {"Top", "5000", [](auto& s) { return s.top; }, 1078},
        {"Left", "-1", [](auto& s) { return s.left; }, 0},
        {"Left", "3000", [](auto& s) { return s.left; }, 1910},
        {"CropWidth", "99999", [](auto& s) { return s.cropWidth; }, 540},
        {"CropWidth", "300", [](auto& s) { return s.captureCropWidth; }, 600},
        {"CropHeight", "1000", [](auto& s) { return s.captureCropHeight; }, 1440},
        {"CropHeight", "-99999999999", [](auto& s) { return s.cropHeight; }, 0},
        {"LiveCapture", "5", [](auto& s) { return s.liveCapture; }, 5},  // registry-only check
        {"Zoom Position", "12abc", [](auto& s) { return s.zoomPosition; }, 12},
        {"Zoom Position", "abc", [](auto& s) { return s.zoomPosition; }, 0},
        {"Zoom Position", "", [](auto& s) { return s.zoomPosition; }, 0},
        {"Zoom Position", "-40", [](auto& s) { return s.zoomPosition; }, -40},
        {"Zoom Position", "99999999999", [](auto& s) { return s.zoomPosition; },
         std::numeric_limits<int32_t>::max()},
        {"Lock Iris", "300", [](auto& s) { return s.lockIris; }, 44},
        {"RedFlashCorrection", "-5", [](auto& s) { return s.redFlashCorrection; }, -5},
        {"BlueLiveCorrection", "200", [](auto& s) { return s.blueLiveCorrection; }, -56},
    };
    // Each case gets a fresh store and host, so a key can only affect its own case.
    for (const LoadCase& c : cases) {
        MemoryIniStore ini;
        ini.values[c.key] = c.text;
        RecordingHost host;
        StationSettings settings = LoadIni(ini, host);
        EXPECT_EQ(c.member(settings), c.expected) << c.key << " = \"" << c.text << '"';
    }
}

// Some keys take their default from another key. Here "Face Vertical Offset Default" = 500 becomes
// faceVerticalOffset, and DefaultFlashSharpness = 9 becomes flashSharpness.
TEST(LoadSettingsFromIni, DefaultsFollowTheKeysTheyName) {
    MemoryIniStore ini;
    ini.values["Face Vertical Offset Default"] = "500";
    ini.values["DefaultFlashSharpness"] = "9";
    ini.values["DefaultChromaFlashLevel"] = "abc";
    RecordingHost host;
    StationSettings settings = LoadIni(ini, host);

    EXPECT_EQ(settings.faceVerticalOffset, 500);
    EXPECT_EQ(settings.flashSharpness, 9);
    // The default key's text "abc" parses to 0, and that 0 is used as flashChromaLevel.
    EXPECT_EQ(settings.flashChromaLevel, 0);
    // These keys are absent from the store, so they take the INI table's fixed defaults.
    EXPECT_EQ(settings.faceHorizontalOffset, 250);
    EXPECT_EQ(settings.eyeDistanceSelect, 2);
    EXPECT_EQ(settings.jpgFileName, "C:\\USERS\\Public\\Orrivex USB.JPG");
}

// A float key keeps its raw text and separately parses its leading number.
TEST(LoadSettingsFromIni, FactorsAndTexts) {
    MemoryIniStore ini;
    ini.values["Face Vertical AutoCrop CorrectionFactor"] = "1.9abc";
    ini.values["Face Horizontal AutoCrop CorrectionFactor"] = "x";
    // A Path of 300 characters is cut to its first 254 characters on loading.
    ini.values["Path"] = std::string(300, 'p');
    RecordingHost host;
    StationSettings settings = LoadIni(ini, host);

    EXPECT_EQ(settings.faceVerticalCorrectionFactorText, "1.9abc");
    EXPECT_FLOAT_EQ(settings.faceVerticalCorrectionFactor, 1.9f);
    // Text with no leading number parses to 0.0, and there is no fallback to a default.
    EXPECT_EQ(settings.faceHorizontalCorrectionFactor, 0.0f);
    EXPECT_EQ(settings.path, std::string(254, 'p'));
}

// The host is called three times while keys are still being read. Each call records a copy of the
// settings at that moment, so the test can see which keys had already been applied.
TEST(LoadSettingsFromIni, CallsTheHostRightAfterItsKeys) {
    MemoryIniStore ini;
    ini.values["FlashCapture"] = "3";
    ini.values["Sharpness"] = "11";
    ini.values["Flash_Start"] = "610";
    ini.values["Frame_Delay"] = "5";
    ini.values["CropWidth"] = "300";
    RecordingHost host;
    StationSettings settings = LoadIni(ini, host);

    // The calls arrive in the order FlashCaptureLoaded, SendFlashTiming, RefreshControls.
    ASSERT_EQ(host.calls.size(), 3u);
    const StationSettings& atFlash = host.calls[0].settings;
    EXPECT_EQ(host.calls[0].what, "FlashCaptureLoaded");
    EXPECT_TRUE(atFlash.settingsLoaded);
    // FlashCapture 3 has already been forced to 1, and settingsLoaded is already set, when the
    // first callback runs.
    EXPECT_EQ(atFlash.flashCapture, 1);                         // after its check
    EXPECT_EQ(atFlash.sharpness, StationSettings{}.sharpness);  // the next key is not read yet

    const StationSettings& atTiming = host.calls[1].settings;
    EXPECT_EQ(host.calls[1].what, "SendFlashTiming");
    EXPECT_EQ(atTiming.flashStart, 610);
    EXPECT_EQ(atTiming.frameDelay, 5);
    EXPECT_EQ(host.calls[2].what, "RefreshControls");
    // CropWidth is applied after RefreshControls, so the refresh still sees the default while the
    // final result holds 300.
    EXPECT_EQ(host.calls[2].settings.cropWidth, StationSettings{}.cropWidth);

    EXPECT_EQ(settings.cropWidth, 300);
}

// Whatever a damaged file holds, every checked value ends in its range.
TEST(LoadSettingsFromIni, GarbageFileEndsInRange) {
    // Covers non-numeric, empty, bare sign, overflow in both directions, negative, exponent and
    // non-ASCII byte text. The same text is given to every guarded key at once.
    const char* garbage[] = {
        "abc", "", "-", "99999999999999999999", "-99999999999999999999", "-1", "1e9", "\xff\xfe"};
    for (const char* text : garbage) {
        MemoryIniStore ini;
        for (const char* key :
             {"FlashSharpness", "Top", "Left", "PreviewCapture", "FlashCapture", "Capture Type",
              "CropWidth", "CropHeight", "Face Vertical AutoCrop CorrectionFactor",
              "Face Horizontal AutoCrop CorrectionFactor", "Lock Iris"}) {
            ini.values[key] = text;
        }
        RecordingHost host;
        StationSettings s = LoadIni(ini, host);
        SCOPED_TRACE(std::string("\"") + text + '"');
        EXPECT_GE(s.flashSharpness, 3);
        EXPECT_LE(s.flashSharpness, 14);
        EXPECT_GE(s.top, 0);
        EXPECT_LE(s.top, host.screen.height);
        EXPECT_GE(s.left, 0);
        EXPECT_LE(s.left, host.screen.width);
        EXPECT_TRUE(s.previewCapture == 0 || s.previewCapture == 1);
        EXPECT_TRUE(s.flashCapture == 0 || s.flashCapture == 1);
        EXPECT_TRUE(s.captureType >= 0 && s.captureType <= 2);
        EXPECT_TRUE(s.cropWidth >= 0 && s.cropWidth <= 540);
        EXPECT_TRUE(s.cropHeight >= 0 && s.cropHeight <= 720);
        // The capture crop is always derived as twice the clamped crop, whatever text the crop key
        // held.
        EXPECT_EQ(s.captureCropWidth, 2 * s.cropWidth);
        EXPECT_EQ(s.captureCropHeight, 2 * s.cropHeight);
    }
}

}  // namespace
}  // namespace pd
