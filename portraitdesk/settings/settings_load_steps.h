// Pieces shared by the INI and the registry loads.
#pragma once

#include "portraitdesk/settings/settings_host.h"
#include "portraitdesk/settings/settings_schema.h"

namespace pd {

// What the loader does right after `entry` was read.
void RunAfterRead(const SettingKey& entry, const StationSettings& settings, SettingsLoadHost& host);

}  // namespace pd
