/*
 * Loads settings from the registry key, and from a legacy key, one entry at a time. Each value is
 * queried; a missing one takes its default, which is written back so the key fills itself in. The
 * main load reads IniKeys() with the host's moments, then RegistryOnlyKeys(). The legacy load
 * reads LegacyKeys() without the host and without marking the settings loaded. Both end by setting
 * the doubled crop sizes.
 */
#include <memory>

#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_load_steps.h"
#include "portraitdesk/settings/settings_text.h"

namespace pd {
namespace {

// Stands for a key that could not be opened: every query fails, so every member
// takes its default, and nothing is written.
class UnopenedKey : public RegistryKey {
public:
    bool QueryDword(const std::string&, uint32_t&) override { return false; }
    bool QueryString(const std::string&, std::string&) override { return false; }
    bool SetDword(const std::string&, uint32_t) override { return false; }
    bool SetString(const std::string&, const std::string&) override { return false; }
};

std::unique_ptr<RegistryKey> OpenOrStandIn(RegistryStore& registry) {
    std::unique_ptr<RegistryKey> key = registry.OpenOrCreate();
    // Callers never get null, so the loops below need no check.
    if (!key) key = std::make_unique<UnopenedKey>();
    return key;
}

// One value: the stored one, or the default, which is then created. The load
// check applies in both cases, so a default taken from an out-of-range key
// cannot slip through.
void LoadOneValue(RegistryKey& key, const SettingKey& entry, std::span<const SettingKey> table,
                  StationSettings& settings, LoadContext context) {
    // context is a copy, so valueWasMissing set for one entry never carries into the next.
    if (IsNumberKind(entry.field.kind)) {
        uint32_t stored = 0;
        int32_t value = 0;
        // A value of the wrong type counts as missing and is overwritten with the default.
        context.valueWasMissing = !key.QueryDword(entry.key, stored);
        if (context.valueWasMissing) {
            value = ParseSettingInt(DefaultTextOf(entry, table, settings, true));
            // Written as its two's-complement bits: a default of -1 is stored as 0xFFFFFFFF.
            key.SetDword(entry.key, static_cast<uint32_t>(value));
        } else {
            // The reverse cast brings 0xFFFFFFFF back as -1, so negative numbers survive the round
            // trip.
            value = static_cast<int32_t>(stored);
        }
        // The checked value goes into settings, but the key keeps the raw stored or default value.
        StoreNumber(settings, entry, value, context);
        return;
    }
    std::string text;
    context.valueWasMissing = !key.QueryString(entry.key, text);
    if (context.valueWasMissing) {
        // forRegistry is true, so a registry number in the default wins over the fixed text.
        text = DefaultTextOf(entry, table, settings, true);
        key.SetString(entry.key, text);
    }
    StoreText(settings, entry, text, context);
}

}  // namespace

void LoadSettingsFromRegistry(RegistryStore& registry, StationSettings& settings,
                              SettingsLoadHost& host) {
    LoadContext context;
    context.screen = host.GetScreenSize();
    // fromRegistry makes RegistryLiveCapture entries check their 0..2 range.
    context.fromRegistry = true;
    settings.settingsLoaded = true;
    std::unique_ptr<RegistryKey> key = OpenOrStandIn(registry);
    for (const SettingKey& entry : IniKeys()) {
        // Defaults that name another key are looked up only within IniKeys() here.
        LoadOneValue(*key, entry, IniKeys(), settings, context);
        RunAfterRead(entry, settings, host);
    }
    for (const SettingKey& entry : RegistryOnlyKeys()) {
        // No host call follows these entries.
        LoadOneValue(*key, entry, RegistryOnlyKeys(), settings, context);
    }
    SetDerivedValues(settings);
}

void LoadLegacySettings(RegistryStore& legacy, StationSettings& settings, ScreenSize screen) {
    LoadContext context;
    context.screen = screen;
    context.fromRegistry = true;
    std::unique_ptr<RegistryKey> key = OpenOrStandIn(legacy);
    for (const SettingKey& entry : LegacyKeys()) {
        // As in the main load, missing legacy values are created with their defaults in the legacy
        // key.
        LoadOneValue(*key, entry, LegacyKeys(), settings, context);
    }
    SetDerivedValues(settings);
}

}  // namespace pd
