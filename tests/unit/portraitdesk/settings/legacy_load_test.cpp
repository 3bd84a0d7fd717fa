/*
 * Tests LoadLegacySettings, which reads an in-memory registry store against a fixed 1920x1080
 * screen. The tests check the defaults seeded into an empty key and how the crop size depends on
 * RotationAngle. They also check that CropSelect is reset when ReductionSelect has to be created,
 * and the range rules for aperture and sharpness. None of this involves a host, and a legacy load
 * leaves settingsLoaded false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "portraitdesk/settings/memory_stores.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_schema.h"

namespace pd {
namespace {

// The screen size is passed directly here, because LoadLegacySettings takes it as an argument
// rather than asking a host.
constexpr ScreenSize kScreen{1920, 1080};

StationSettings LoadLegacy(MemoryRegistryStore& legacy) {
    StationSettings settings;
    LoadLegacySettings(legacy, settings, kScreen);
    return settings;
}

// An empty store receives one value for every LegacyKeys entry. The legacy defaults differ from
// the INI ones, for example the JPG path and a 635x476 crop.
TEST(LoadLegacySettings, EmptyKeyTakesTheLegacyDefaults) {
    MemoryRegistryStore legacy;
    StationSettings settings = LoadLegacy(legacy);

    EXPECT_EQ(legacy.values.size(), LegacyKeys().size());
    EXPECT_EQ(settings.jpgFileName, "C:\\Orrivex USB.JPG");
    EXPECT_EQ(std::get<std::string>(legacy.values.at("JPG File Name")), "C:\\Orrivex USB.JPG");
    EXPECT_EQ(settings.defaultFlashSharpness, 5);
    EXPECT_EQ(settings.flashSharpness, 5);
    EXPECT_EQ(settings.aperature, 7);
    EXPECT_EQ(settings.cropWidth, 635);
    EXPECT_EQ(settings.cropHeight, 476);
    EXPECT_FALSE(settings.settingsLoaded);
}

// The expected crop for each combination of rotation angle and stored width and height.
struct CropCase {
    uint32_t rotation;
    int64_t storedWidth;   // -1: missing
    int64_t storedHeight;  // -1: missing
    int32_t width;
    int32_t height;
};

TEST(LoadLegacySettings, CropSizeFollowsRotationAngle) {
    // Rotation 0 defaults to 635x476, and rotation 1 swaps this to 476x635; rotation 2 gives the
    // same defaults as 1. Rotation 0 caps width and height at 640x480. In the 50 case, a width of
    // 50 gives 100 and a height of 600 is capped to 480. Rotation 1 swaps the caps to 480x640, so
    // 600x700 gives 480x640. Stored 300x500 is inside the caps and is kept.
    const CropCase cases[] = {
        {0, -1, -1, 635, 476},   {1, -1, -1, 476, 635},   {0, 50, 600, 100, 480},
        {0, 700, 300, 640, 300}, {1, 600, 700, 480, 640}, {1, 300, 500, 300, 500},
        {2, -1, -1, 476, 635},
    };
    for (const CropCase& c : cases) {
        MemoryRegistryStore legacy;
        legacy.exists = true;
        legacy.values["RotationAngle"] = c.rotation;
        if (c.storedWidth >= 0) legacy.values["CropWidth"] = static_cast<uint32_t>(c.storedWidth);
        if (c.storedHeight >= 0) {
            legacy.values["CropHeight"] = static_cast<uint32_t>(c.storedHeight);
        }
        StationSettings settings = LoadLegacy(legacy);
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + " width " +
                     std::to_string(c.storedWidth) + " height " + std::to_string(c.storedHeight));
        EXPECT_EQ(settings.cropWidth, c.width);
        EXPECT_EQ(settings.cropHeight, c.height);
        EXPECT_EQ(settings.captureCropWidth, 2 * c.width);
    }
}

// A stored CropSelect of 3 survives only if ReductionSelect already exists. When ReductionSelect
// has to be created, CropSelect drops to 0.
TEST(LoadLegacySettings, CreatingReductionSelectResetsCropSelect) {
    for (bool reductionStored : {false, true}) {
        MemoryRegistryStore legacy;
        legacy.exists = true;
        legacy.values["CropSelect"] = 3u;
        if (reductionStored) legacy.values["ReductionSelect"] = 1u;
        StationSettings settings = LoadLegacy(legacy);
        EXPECT_EQ(settings.cropSelect, reductionStored ? 3 : 0);
    }
}

// Each case names one stored value and a pointer to the member that should be checked after
// loading.
TEST(LoadLegacySettings, AperatureAndSharpnessRules) {
    struct Case {
        const char* name;
        uint32_t stored;
        int32_t StationSettings::*member;
        int32_t expected;
    };
    // DefaultAperature is raised to at least 3 and becomes the default for Aperature. A default or
    // stored Aperature outside 7..15 gives 7. FlashSharpness is only raised to 3 here, with no
    // upper cap, so 20 stays 20.
    const Case cases[] = {
        {"DefaultAperature", 1, &StationSettings::defaultAperature, 3},
        {"DefaultAperature", 9, &StationSettings::aperature, 9},  // Aperature's default
        {"DefaultAperature", 1, &StationSettings::aperature, 7},  // 3 is outside 7..15
        {"Aperature", 20, &StationSettings::aperature, 7},
        {"Aperature", 15, &StationSettings::aperature, 15},
        {"FlashSharpness", 20, &StationSettings::flashSharpness, 20},
        {"FlashSharpness", 2, &StationSettings::flashSharpness, 3},
    };
    for (const Case& c : cases) {
        MemoryRegistryStore legacy;
        legacy.exists = true;
        legacy.values[c.name] = c.stored;
        StationSettings settings = LoadLegacy(legacy);
        EXPECT_EQ(settings.*c.member, c.expected) << c.name << " = " << c.stored;
    }
}

}  // namespace
}  // namespace pd
