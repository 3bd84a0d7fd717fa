// Loading the station's settings: choosing the store at start-up, the INI and
// registry loads, and the legacy load used when the camera is not identified.
#pragma once

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/settings/settings_host.h"
#include "portraitdesk/settings/settings_stores.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

enum class SettingsSource { Ini, Registry };

// Reads "Face Vertical Offset" from the INI file with default "10". The value 10
// means there is no usable INI file: the registry is checked and repaired, then
// loaded. Anything else loads the INI file.
SettingsSource ChooseAndLoadSettings(IniStore& ini, RegistryStore& registry,
                                     StationSettings& settings, SettingsLoadHost& host,
                                     OperatorMessages& messages);

// Every key of IniKeys() in order, with its default and its load check. Sets the
// settings-loaded flag first; calls the host right after "FlashCapture" and
// right after "Frame_Delay".
void LoadSettingsFromIni(IniStore& ini, StationSettings& settings, SettingsLoadHost& host);

// The same keys from the registry key, then RegistryOnlyKeys(). A missing value
// takes its default, which is written back (REG_DWORD for numbers, REG_SZ for
// text and the two correction factors). Same checks and host calls as the INI
// load.
void LoadSettingsFromRegistry(RegistryStore& registry, StationSettings& settings,
                              SettingsLoadHost& host);

// LegacyKeys() from the legacy key, by the registry mechanism: missing values are
// created with their defaults. Sends no flash timing and calls no dialog hook;
// leaves the settings-loaded flag as it is.
void LoadLegacySettings(RegistryStore& legacy, StationSettings& settings, ScreenSize screen);

}  // namespace pd
