#include "portraitdesk/photocheck/photo_check_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portraitdesk/settings/memory_stores.h"

namespace pd {
namespace {

TEST(PhotoCheckBandText, ReadsBackWhatItWrites) {
    struct Case {
        Band band;
        const char* text;
    };
    const Case cases[] = {
        {{100, 215}, "100..215"},
        {{-Band::kNone, 5}, "..5"},
        {{0.8, Band::kNone}, "0.8.."},
        {{-10, 6}, "-10..6"},
        {{-Band::kNone, Band::kNone}, ".."},
        {{0.1, 0.30000000000000004}, "0.1..0.30000000000000004"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BandText(c.band), c.text);
        const std::optional<Band> parsed = ParseBandText(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->min, c.band.min) << c.text;
        EXPECT_EQ(parsed->max, c.band.max) << c.text;
    }
}

TEST(PhotoCheckBandText, RefusesWhatIsNoBand) {
    for (const char* text :
         {"", "5", "a..5", "5..b", "6..5", "1..2..3", "1 2..3", "nan..1", "inf.."}) {
        EXPECT_FALSE(ParseBandText(text)) << text;
    }
    const std::optional<Band> spaced = ParseBandText(" 1 .. 2 ");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->min, 1);
    EXPECT_EQ(spaced->max, 2);
}

TEST(PhotoCheckSettingsIni, WithoutTheSectionNothingIsWritten) {
    MemoryIniStore ini;
    PhotoCheckSettings settings;
    LoadPhotoCheckFromIni(ini, settings);
    EXPECT_FALSE(settings.stored);
    EXPECT_FALSE(settings.enabled);
    SavePhotoCheckToIni(ini, settings);
    EXPECT_TRUE(ini.writes.empty());
}

TEST(PhotoCheckSettingsIni, AStoredSectionRoundTripsEveryKeyInOrder) {
    PhotoCheckSettings saved;
    saved.stored = true;
    saved.enabled = true;
    saved.bands.faceLuma = {90, 220};
    saved.bands.sideLight = {0.75, Band::kNone};
    MemoryIniStore ini;
    SavePhotoCheckToIni(ini, saved);

    std::vector<std::string> keys;
    for (const auto& write : ini.writes) keys.push_back(write.first);
    std::vector<std::string> expected = {kPhotoCheckEnabledKey};
    for (const PhotoCheckBandKey& entry : PhotoCheckBandKeys()) expected.push_back(entry.key);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ini.values["Enabled"], "1");
    EXPECT_EQ(ini.values["Face Luma"], "90..220");
    EXPECT_EQ(ini.values["Sharpness"], "40..");

    PhotoCheckSettings loaded;
    LoadPhotoCheckFromIni(ini, loaded);
    EXPECT_TRUE(loaded.stored);
    EXPECT_TRUE(loaded.enabled);
    for (const PhotoCheckBandKey& entry : PhotoCheckBandKeys()) {
        EXPECT_EQ((loaded.bands.*entry.band).min, (saved.bands.*entry.band).min) << entry.key;
        EXPECT_EQ((loaded.bands.*entry.band).max, (saved.bands.*entry.band).max) << entry.key;
    }
}

TEST(PhotoCheckSettingsIni, UnreadableValuesKeepTheirDefaults) {
    MemoryIniStore ini;
    ini.values["Enabled"] = "yes";
    ini.values["Face Luma"] = "200..100";
    ini.values["Colour Cast"] = "..12";
    PhotoCheckSettings settings;
    LoadPhotoCheckFromIni(ini, settings);
    EXPECT_TRUE(settings.stored);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.bands.faceLuma.min, PhotoCheckBands{}.faceLuma.min);
    EXPECT_EQ(settings.bands.faceLuma.max, PhotoCheckBands{}.faceLuma.max);
    EXPECT_EQ(settings.bands.colourCast.max, 12);
}

TEST(PhotoCheckSettingsRegistry, ReadsPrefixedValuesAndCreatesNone) {
    MemoryRegistryStore registry;
    registry.exists = true;
    registry.values["Sharpness"] = uint32_t{8};  // the camera's own key, not the band
    {
        auto key = registry.OpenOrCreate();
        PhotoCheckSettings settings;
        LoadPhotoCheckFromRegistry(*key, settings);
        EXPECT_FALSE(settings.stored);
    }
    EXPECT_EQ(registry.values.size(), 1u);

    registry.values["Photo Check Enabled"] = std::string("1");
    registry.values["Photo Check Sharpness"] = std::string("60..");
    auto key = registry.OpenOrCreate();
    PhotoCheckSettings settings;
    LoadPhotoCheckFromRegistry(*key, settings);
    EXPECT_TRUE(settings.stored);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.bands.sharpness.min, 60);
    EXPECT_EQ(registry.values.size(), 3u);
}

}  // namespace
}  // namespace pd
