/*
 * Writes the settings to the INI section by name, in IniSaveOrder(), taking each row from the INI
 * table or else the save-only table and writing the text SavedTextOf gives for its field.
 */
#include "portraitdesk/settings/settings_save.h"

#include "portraitdesk/settings/setting_values.h"
#include "portraitdesk/settings/settings_schema.h"

namespace pd {
namespace {

const SettingKey* FindSavedKey(const char* key) {
    if (const SettingKey* entry = FindKey(IniKeys(), key)) return entry;
    return FindKey(SaveOnlyKeys(), key);
}

}  // namespace

void SaveSettingsToIni(IniStore& ini, StationSettings& settings, int32_t windowTop,
                       int32_t windowLeft) {
    settings.top = windowTop;
    settings.left = windowLeft;
    // Top and Left stay in the settings even when nothing is written.
    if (!settings.settingsLoaded) return;
    settings.autoFocus = 1;
    for (const char* key : IniSaveOrder()) {
        const SettingKey* entry = FindSavedKey(key);
        if (entry == nullptr) continue;  // every name resolves; the unit tests hold it
        ini.WriteText(entry->key, SavedTextOf(settings, entry->field));
    }
}

}  // namespace pd
