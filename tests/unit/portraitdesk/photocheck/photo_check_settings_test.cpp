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
    saved.bands.wallLuma = {90, 220};
    saved.bands.sideLight = {0.75, Band::kNone};
    saved.bands.formats[3].headHeight = {40, 60};
    saved.bands.passportProfile = true;
    MemoryIniStore ini;
    SavePhotoCheckToIni(ini, saved);

    std::vector<std::string> keys;
    for (const auto& write : ini.writes) keys.push_back(write.first);
    std::vector<std::string> expected = {kPhotoCheckEnabledKey, kPhotoCheckPassportKey};
    for (const PhotoCheckBandKey& entry : PhotoCheckBandKeys()) expected.push_back(entry.key);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ini.values["Enabled"], "1");
    EXPECT_EQ(ini.values["Passport Profile"], "1");
    EXPECT_EQ(ini.values["Wall Luma"], "90..220");
    EXPECT_EQ(ini.values["Edge Steepness"], "0.3..");
    EXPECT_EQ(ini.values["Head Height 1/1"], "40..60");
    EXPECT_EQ(ini.values["Head Height Passport"], "70..80");

    PhotoCheckSettings loaded;
    LoadPhotoCheckFromIni(ini, loaded);
    EXPECT_TRUE(loaded.stored);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_TRUE(loaded.bands.passportProfile);
    for (const PhotoCheckBandKey& entry : PhotoCheckBandKeys()) {
        EXPECT_EQ(entry.band(loaded.bands).min, entry.band(saved.bands).min) << entry.key;
        EXPECT_EQ(entry.band(loaded.bands).max, entry.band(saved.bands).max) << entry.key;
    }
}

TEST(PhotoCheckSettingsIni, UnreadableValuesKeepTheirDefaults) {
    MemoryIniStore ini;
    ini.values["Enabled"] = "yes";
    ini.values["Wall Luma"] = "200..100";
    ini.values["Wall Chroma"] = "..30";
    ini.values["Face Contrast"] = "-1e308..1e308";  // beyond any measure: refused
    ini.values["Eye Line 4/5"] = "..1e10";
    PhotoCheckSettings settings;
    LoadPhotoCheckFromIni(ini, settings);
    EXPECT_TRUE(settings.stored);
    EXPECT_FALSE(settings.enabled);
    const PhotoCheckBands defaults;
    EXPECT_EQ(settings.bands.wallLuma.min, defaults.wallLuma.min);
    EXPECT_EQ(settings.bands.wallLuma.max, defaults.wallLuma.max);
    EXPECT_EQ(settings.bands.wallChroma.max, 30) << "a light tint allowed";
    EXPECT_EQ(settings.bands.faceContrast.min, defaults.faceContrast.min);
    EXPECT_EQ(settings.bands.formats[1].eyeLine.max, defaults.formats[1].eyeLine.max);
}

TEST(PhotoCheckSettingsIni, ASectionOfTheLastRoundStillLoads) {
    // Keys whose measures are gone are left alone; those that kept their
    // meaning are read.
    MemoryIniStore ini;
    ini.values["Enabled"] = "1";
    ini.values["Centre X"] = "-5..5";
    ini.values["Centre Y"] = "-10..6";
    ini.values["Head Height"] = "22..34";
    ini.values["Face Luma"] = "100..215";
    ini.values["Sharpness"] = "40..";
    ini.values["Side Light"] = "0.7..";
    PhotoCheckSettings settings;
    LoadPhotoCheckFromIni(ini, settings);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.bands.centreX.min, -5);
    EXPECT_EQ(settings.bands.sideLight.min, 0.7);
    const PhotoCheckBands defaults;
    EXPECT_EQ(settings.bands.sharpness.min, defaults.sharpness.min);
    EXPECT_EQ(settings.bands.formats[0].headHeight.min, defaults.formats[0].headHeight.min);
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
    registry.values["Photo Check Edge Steepness"] = std::string("0.4..");
    auto key = registry.OpenOrCreate();
    PhotoCheckSettings settings;
    LoadPhotoCheckFromRegistry(*key, settings);
    EXPECT_TRUE(settings.stored);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.bands.sharpness.min, 0.4);
    EXPECT_EQ(registry.values.size(), 3u);
}

}  // namespace
}  // namespace pd
