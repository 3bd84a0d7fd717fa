/*
 * Tests LoadSettingsFromRegistry and CheckAndRepairRegistry against an in-memory registry store.
 * Loading seeds missing values with the registry defaults and passes stored values through the
 * same checks as the INI load. It replaces values whose stored type is wrong. Repair looks at
 * three guarded values, which must each be 0 or 1. If any is not, it deletes the whole key so that
 * the next load recreates every default. A failed deletion is reported to the operator through
 * RecordingMessages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "portraitdesk/settings/memory_stores.h"
#include "portraitdesk/settings/registry_repair.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_schema.h"
#include "settings_fakes.h"

namespace pd {
namespace {

using testing::RecordingHost;
using testing::RecordingMessages;

// Throws if the value is missing (map::at) or is not stored as a DWORD (std::get).
uint32_t Dword(const MemoryRegistryStore& registry, const std::string& name) {
    return std::get<uint32_t>(registry.values.at(name));
}
std::string Text(const MemoryRegistryStore& registry, const std::string& name) {
    return std::get<std::string>(registry.values.at(name));
}

// An empty store receives every INI and registry-only key. openKeys returns to 0, so every key
// opened during the load was closed again. The capture crop of 1080x1440 is twice the default
// 540x720 crop.
TEST(LoadSettingsFromRegistry, EmptyKeyIsSeededWithTheRegistryDefaults) {
    MemoryRegistryStore registry;
    RecordingHost host;
    StationSettings settings;
    LoadSettingsFromRegistry(registry, settings, host);

    EXPECT_TRUE(settings.settingsLoaded);
    EXPECT_EQ(registry.values.size(), IniKeys().size() + RegistryOnlyKeys().size());
    EXPECT_EQ(registry.openKeys, 0);
    EXPECT_EQ(settings.eyeDistanceSelect, 1);
    EXPECT_EQ(Dword(registry, "Eye Distance Select"), 1u);
    EXPECT_EQ(Dword(registry, "DefaultFlashSharpness"), 5u);
    EXPECT_EQ(Dword(registry, "FlashSharpness"), 5u);
    EXPECT_EQ(Dword(registry, "Face Vertical Offset"), 425u);
    EXPECT_EQ(Dword(registry, "Face Vertical Offset 150"), 525u);
    EXPECT_EQ(Dword(registry, "Face Horizontal Offset 180"), 250u);
    EXPECT_EQ(Text(registry, "JPG File Name"), "C:\\USERS\\Public\\Orrivex USB.JPG");
    EXPECT_EQ(Text(registry, "PassWord"), "None");
    EXPECT_EQ(Text(registry, "Face Vertical AutoCrop CorrectionFactor"), "1.83");
    EXPECT_EQ(Text(registry, "Face Horizontal AutoCrop CorrectionFactor"), "1.25");
    EXPECT_EQ(settings.captureCropWidth, 1080);
    EXPECT_EQ(settings.captureCropHeight, 1440);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1].what, "SendFlashTiming");
    EXPECT_EQ(host.calls[1].settings.frameDelay, 4);
}

// DWORDs are read as signed: 0xFFFFFFFF is -1, so Top falls below range and becomes 2, and
// 0xFFFFFFFB is -5. Byte members keep the low byte, so 0x1FF gives 255. LiveCapture here is
// limited to 1..2, with 5 giving 1. This differs from the INI load, which keeps 5.
TEST(LoadSettingsFromRegistry, StoredValuesGoThroughTheChecks) {
    struct Case {
        const char* name;
        MemoryRegistryStore::Value stored;
        std::function<int32_t(const StationSettings&)> member;
        int32_t expected;
    };
    const Case cases[] = {
        {"Capture Type", 7u, [](auto& s) { return s.captureType; }, 0},
        {"LiveCapture", 5u, [](auto& s) { return s.liveCapture; }, 1},
        {"LiveCapture", 2u, [](auto& s) { return s.liveCapture; }, 2},
        {"FlashSharpness", 20u, [](auto& s) { return s.flashSharpness; }, 5},
        {"Top", 0xFFFFFFFFu, [](auto& s) { return s.top; }, 2},
        {"Lock Iris", 0x1FFu, [](auto& s) { return s.lockIris; }, 255},
        {"RedFlashCorrection", 0xFFFFFFFBu, [](auto& s) { return s.redFlashCorrection; }, -5},
        {"m_PanReverse", 1u, [](auto& s) { return s.panReverse; }, 1},
        {"CropWidth", 200u, [](auto& s) { return s.captureCropWidth; }, 400},
        // A text where a number belongs counts as missing: the default replaces it.
        {"Zoom Position", std::string("77"), [](auto& s) { return s.zoomPosition; }, 0},
    };
    for (const Case& c : cases) {
        MemoryRegistryStore registry;
        registry.exists = true;
        registry.values[c.name] = c.stored;
        RecordingHost host;
        StationSettings settings;
        LoadSettingsFromRegistry(registry, settings, host);
        EXPECT_EQ(c.member(settings), c.expected) << c.name;
    }
}

// A DWORD of the right type stays as stored even when the check changes the member, so Capture
// Type 7 remains 7 in the store. The text stored for a float key is used as it is. A text stored
// where a DWORD belongs is overwritten with the default 0.
TEST(LoadSettingsFromRegistry, StoredValuesAreNotRewritten) {
    MemoryRegistryStore registry;
    registry.exists = true;
    registry.values["Capture Type"] = 7u;
    registry.values["Face Vertical AutoCrop CorrectionFactor"] = std::string("2.5");
    registry.values["Zoom Position"] = std::string("77");
    RecordingHost host;
    StationSettings settings;
    LoadSettingsFromRegistry(registry, settings, host);

    EXPECT_EQ(Dword(registry, "Capture Type"), 7u);
    EXPECT_EQ(settings.faceVerticalCorrectionFactorText, "2.5");
    EXPECT_FLOAT_EQ(settings.faceVerticalCorrectionFactor, 2.5f);
    EXPECT_EQ(Dword(registry, "Zoom Position"), 0u);
}

// A value written under one key, and whether repair should treat it as corrupt.
struct RepairCase {
    const char* name;
    uint32_t value;
    bool corrupt;
};

// Only the three guarded values are checked. Any of them other than 0 or 1 deletes the key once,
// quietly, and closes every key it opened. Unguarded values such as Zoom Position are never
// checked.
TEST(CheckAndRepairRegistry, DeletesTheKeyWhenAGuardedValueIsNotZeroOrOne) {
    const RepairCase cases[] = {
        {"Auto White", 2, true},
        {"FlashCapture", 3, true},
        {"Auto Exposure Mode", 0xFFFFFFFFu, true},
        {"Auto White", 1, false},
        {"Zoom Position", 9, false},  // not guarded
    };
    for (const RepairCase& c : cases) {
        MemoryRegistryStore registry;
        registry.exists = true;
        registry.values[c.name] = c.value;
        registry.values["Eye Distance Limit"] = 150u;
        RecordingMessages messages;

        EXPECT_EQ(CheckAndRepairRegistry(registry, messages), c.corrupt) << c.name;
        EXPECT_EQ(registry.deleteCount, c.corrupt ? 1 : 0) << c.name;
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(registry.openKeys, 0);
    }
}

// With an empty store, repair writes only the three guarded values as 0 and reports that nothing
// was corrupt.
TEST(CheckAndRepairRegistry, CreatesMissingGuardedValuesAsZero) {
    MemoryRegistryStore registry;
    RecordingMessages messages;
    EXPECT_FALSE(CheckAndRepairRegistry(registry, messages));
    EXPECT_EQ(registry.values.size(), 3u);
    EXPECT_EQ(Dword(registry, "Auto White"), 0u);
    EXPECT_EQ(Dword(registry, "FlashCapture"), 0u);
    EXPECT_EQ(Dword(registry, "Auto Exposure Mode"), 0u);
}

// Because deletion also drops Eye Distance Limit = 150, the following load seeds that key's
// default of 130.
TEST(CheckAndRepairRegistry, AfterDeletionTheLoadRecreatesEveryDefault) {
    MemoryRegistryStore registry;
    registry.exists = true;
    registry.values["Auto White"] = 2u;
    registry.values["Eye Distance Limit"] = 150u;
    RecordingMessages messages;
    RecordingHost host;
    StationSettings settings;

    CheckAndRepairRegistry(registry, messages);
    LoadSettingsFromRegistry(registry, settings, host);

    EXPECT_EQ(settings.autoWhite, 0);
    EXPECT_EQ(settings.eyeDistanceLimit, 130);
    EXPECT_EQ(Dword(registry, "Auto White"), 0u);
    EXPECT_EQ(registry.values.size(), IniKeys().size() + RegistryOnlyKeys().size());
}

// With the delete failing with error 5, repair still returns true. It shows two messages with
// fixed texts, both titled with the error code, and the key remains.
TEST(CheckAndRepairRegistry, ReportsAFailedDeletionTwice) {
    MemoryRegistryStore registry;
    registry.exists = true;
    registry.values["FlashCapture"] = 2u;
    registry.deleteError = 5;
    RecordingMessages messages;

    EXPECT_TRUE(CheckAndRepairRegistry(registry, messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].title, "Error 5");
    EXPECT_EQ(messages.shown[0].text, "Couldn't repain registry: error  5");
    EXPECT_EQ(messages.shown[1].title, "Error 5");
    EXPECT_EQ(messages.shown[1].text, "Error 5 when repairing registry");
    EXPECT_TRUE(registry.exists);
}

}  // namespace
}  // namespace pd
