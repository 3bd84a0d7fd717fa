/*
 * Tests ChooseAndLoadSettings, which chooses between the INI and the registry as the source of
 * settings and loads from the one it picks. An INI that is empty, or whose Face Vertical Offset is
 * "10", causes the registry to be used. That path first runs repair and then seeds the registry.
 * After the first save writes the INI, the next start reads from the INI. It gets back every saved
 * member, including defaults that came from the registry.
 */
#include <gtest/gtest.h>

#include "portraitdesk/settings/memory_stores.h"
#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_save.h"
#include "settings_fakes.h"

namespace pd {
namespace {

using testing::RecordingHost;
using testing::RecordingMessages;

// Holds one station's stores and recorders, so successive Start calls share state in the same way
// restarts would.
struct Station {
    MemoryIniStore ini;
    MemoryRegistryStore registry;
    RecordingHost host;
    RecordingMessages messages;

    SettingsSource Start(StationSettings& settings) {
        return ChooseAndLoadSettings(ini, registry, settings, host, messages);
    }
};

// The first save passes 40 and 50 as top and left. The second start then reads the INI, and each
// saved key must give the same saved text as it did in the first settings.
TEST(ChooseAndLoadSettings, FirstRunUsesTheRegistryAndTheFirstSaveCreatesTheIni) {
    Station station;
    StationSettings first;
    EXPECT_EQ(station.Start(first), SettingsSource::Registry);
    EXPECT_TRUE(station.registry.exists);
    EXPECT_FALSE(station.registry.values.empty());
    EXPECT_TRUE(station.ini.values.empty());

    first.zoomPosition = 321;
    SaveSettingsToIni(station.ini, first, 40, 50);
    EXPECT_FALSE(station.ini.values.empty());

    StationSettings second;
    EXPECT_EQ(station.Start(second), SettingsSource::Ini);
    EXPECT_EQ(second.zoomPosition, 321);
    EXPECT_EQ(second.eyeDistanceSelect, 1);  // the registry's default, carried by the INI
    for (const SettingKey& entry : IniKeys()) {
        if (entry.saved) {
            EXPECT_EQ(SavedTextOf(second, entry.field), SavedTextOf(first, entry.field))
                << entry.key;
        }
    }
}

// Only the exact offset "10" sends the load to the registry, creating the registry and ignoring
// the INI's Zoom Position of 99. "11" keeps the INI.
TEST(ChooseAndLoadSettings, FaceVerticalOffsetTenMeansNoIni) {
    for (const char* offset : {"10", "11"}) {
        Station station;
        station.ini.values["Face Vertical Offset"] = offset;
        station.ini.values["Zoom Position"] = "99";
        StationSettings settings;
        SettingsSource source = station.Start(settings);
        bool fromRegistry = std::string(offset) == "10";
        EXPECT_EQ(source, fromRegistry ? SettingsSource::Registry : SettingsSource::Ini);
        EXPECT_EQ(settings.zoomPosition, fromRegistry ? 0 : 99);
        EXPECT_EQ(station.registry.exists, fromRegistry);
    }
}

// Auto White = 2 makes repair delete the key. The registry load then rebuilds it from defaults,
// dropping the stored Zoom Position of 500, and no message is shown.
TEST(ChooseAndLoadSettings, CorruptRegistryIsRebuiltFromDefaults) {
    Station station;
    station.registry.exists = true;
    station.registry.values["Auto White"] = 2u;
    station.registry.values["Zoom Position"] = 500u;
    StationSettings settings;

    EXPECT_EQ(station.Start(settings), SettingsSource::Registry);
    EXPECT_EQ(station.registry.deleteCount, 1);
    EXPECT_EQ(settings.autoWhite, 0);
    EXPECT_EQ(settings.zoomPosition, 0);
    EXPECT_TRUE(station.messages.shown.empty());
}

}  // namespace
}  // namespace pd
