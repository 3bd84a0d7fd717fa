// The settings helpers of the stub (module Utils) on Windows: INI files through
// the private-profile functions (every call opens the file anew) and reads of
// registry values. None of them raises an error to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packlauncher/settings/utils.h"

namespace pd {

// The string of at most kIniStringMax characters; `fallback` (exactly as
// given) when the key is missing or the file, section or key name is empty. A failure
// inside is traced as "EXCEPTION --- Utils.ReadIniString()  " and the system's
// text for the last error, and gives `fallback`.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view fallback);
// ReadIniString read as a 64-bit decimal integer; `fallback` when not a number.
int64_t ReadIniInt(std::string_view file, std::string_view section, std::string_view key,
                   int64_t fallback);
// False for an empty file, section or key name, or when the write fails; a
// missing file is created.
// Sets the `values` of one section in a single write of the whole section
// (its other lines stay as they are); false when the section cannot be read
// whole or written.
bool WriteIniStrings(std::string_view file, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& values);
bool WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view text);
bool WriteIniInt(std::string_view file, std::string_view section, std::string_view key,
                 int64_t value);

// The value `valueName` ("" for the key's default value) of the key at `path`
// (see ParseRegistryPath), opened for reading in the default registry view, as
// text (see RegistryValueText); `fallback` when the key or value cannot be read.
std::string ReadRegString(std::string_view path, std::string_view valueName,
                          std::string_view fallback);

// The ProfileStore of real INI files.
class PrivateProfileStore : public ProfileStore {
public:
    std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view fallback) override {
        return ReadIniString(file, section, key, fallback);
    }
    bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view text) override {
        return WriteIniString(file, section, key, text);
    }
    bool WriteStrings(std::string_view file, std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& values) override {
        return WriteIniStrings(file, section, values);
    }
};

}  // namespace pd
