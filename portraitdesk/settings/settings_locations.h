// Where the station keeps its settings on a production machine. Tests use their
// own file and keys so they never touch these.
#pragma once

namespace pd {

inline constexpr char kSettingsIniPath[] = "C:\\Users\\Public\\Orrivex_HD+.ini";
inline constexpr char kSettingsIniSection[] = "Orrivex_HD+";
// Both under HKEY_CURRENT_USER.
inline constexpr char kSettingsRegistryKey[] = "Software\\Kelvara Portrait Studio";
inline constexpr char kLegacySettingsRegistryKey[] = "Software\\Orrivex Enhanced Zoom UM";

}  // namespace pd
