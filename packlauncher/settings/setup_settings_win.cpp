#include "packlauncher/settings/setup_settings_win.h"

#include <windows.h>

#include <utility>

#include "packlauncher/support/command_line_win.h"
#include "packlauncher/settings/utils_win.h"

namespace pd {

ProfileStore& PrivateProfiles() {
    static PrivateProfileStore store;
    return store;
}

std::string LocaleTimeSeparator() {
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, sizeof separator) <= 1) {
        return ":";
    }
    return separator;
}

std::string OwnOriginalFilePath(std::string_view infoFileName) {
    const std::string exePath = OwnExePath();
    const size_t slash = exePath.find_last_of('\\');
    const std::string folder =
        slash == std::string::npos ? std::string() : exePath.substr(0, slash);
    return OriginalFilePath(folder, infoFileName);
}

TOwnOriginalSettings::TOwnOriginalSettings(std::function<std::string()> infoFileName)
    : TOriginalSettings(
          PrivateProfiles(),
          [name = std::move(infoFileName)] { return OwnOriginalFilePath(name()); },
          LocaleTimeSeparator()) {}

std::string OwnUpdateInfoFilePath(std::string_view infoFileName) {
    const std::string exePath = OwnExePath();
    const size_t slash = exePath.find_last_of('\\');
    const size_t nameSlash = infoFileName.find_last_of("\\/");
    if (nameSlash != std::string_view::npos) infoFileName.remove_prefix(nameSlash + 1);
    return exePath.substr(0, slash == std::string::npos ? 0 : slash + 1) +
           std::string(infoFileName);
}

bool SpanDiskForcePrompt() {
    return IsForcePromptSet(ReadRegString(kSpanDiskKey, kForcePromptValue, "0"));
}

}  // namespace pd
