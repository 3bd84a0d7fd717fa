// Writing the settings to the INI file.
#pragma once

#include <cstdint>

#include "portraitdesk/settings/settings_stores.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

// The window's top-left corner becomes "Top" and "Left". Unless settings were
// loaded, nothing is written. Otherwise every key of IniSaveOrder() is written in
// that order; "AutoFocus" is set to 1 first.
void SaveSettingsToIni(IniStore& ini, StationSettings& settings, int32_t windowTop,
                       int32_t windowLeft);

}  // namespace pd
