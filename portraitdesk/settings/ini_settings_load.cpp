/*
 * Chooses where settings come from and loads the INI file. The "Face Vertical Offset" value picks
 * the source: a file that lacks it parses its default "10", so it counts the same as a file
 * holding 10. Either case sends the load to the registry after the key is checked and repaired.
 */
#include "portraitdesk/settings/registry_repair.h"
#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_load_steps.h"
#include "portraitdesk/settings/settings_text.h"

namespace pd {

SettingsSource ChooseAndLoadSettings(IniStore& ini, RegistryStore& registry,
                                     StationSettings& settings, SettingsLoadHost& host,
                                     OperatorMessages& messages) {
    // A file that holds "Face Vertical Offset" = 10 counts as no file at all.
    if (ParseSettingInt(ini.ReadText("Face Vertical Offset", "10")) == 10) {
        // The repair runs first so that a deleted key is recreated with every default by the load
        // that follows.
        CheckAndRepairRegistry(registry, messages);
        LoadSettingsFromRegistry(registry, settings, host);
        return SettingsSource::Registry;
    }
    LoadSettingsFromIni(ini, settings, host);
    return SettingsSource::Ini;
}

void LoadSettingsFromIni(IniStore& ini, StationSettings& settings, SettingsLoadHost& host) {
    LoadContext context;
    context.screen = host.GetScreenSize();
    settings.settingsLoaded = true;
    std::span<const SettingKey> table = IniKeys();
    for (const SettingKey& entry : table) {
        // Defaults can come from values read earlier, so the table order decides which values are
        // ready.
        std::string text = ini.ReadText(entry.key, DefaultTextOf(entry, table, settings, false));
        StoreText(settings, entry, text, context);
        // Lets the host act on each entry right after it is read, in table order.
        RunAfterRead(entry, settings, host);
    }
    // The doubled crop sizes are set only after every entry is read.
    SetDerivedValues(settings);
}

}  // namespace pd
