// The running stub's own settings: its ".original" file (beside the
// executable, named after the package's update information file) and the
// span-CD "ForcePrompt" registry value.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/settings/utils.h"

namespace pd {

// The real INI files (one store for the whole process; it holds no state).
ProfileStore& PrivateProfiles();

// The time separator of the user's locale; ":" when it cannot be read.
std::string LocaleTimeSeparator();

// The settings file beside the running executable for `infoFileName`.
std::string OwnOriginalFilePath(std::string_view infoFileName);

// The ".original" accessors of the running stub. `infoFileName` gives the
// update information file name of the own package (UpdateInfoFileName of its
// package information) and is asked on every access.
class TOwnOriginalSettings : public TOriginalSettings {
public:
    explicit TOwnOriginalSettings(std::function<std::string()> infoFileName);
};

// The update information file's local copy beside the running executable.
std::string OwnUpdateInfoFilePath(std::string_view infoFileName);

// True when "ForcePrompt" under the SpanDisk key reads as "1" (text or DWORD).
bool SpanDiskForcePrompt();

}  // namespace pd
