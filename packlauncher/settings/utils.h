// General helpers of the stub (module Utils), the part that needs no Windows:
// settings files read and written through a small store interface, and the
// reading of registry paths and values. utils_win.h puts them on the
// private-profile functions and the registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pd {

// A private-profile string is read into a buffer of this many characters.
inline constexpr size_t kIniStringMax = 10240;

// INI files seen as (file, section, key) -> text. Section and key names
// compare ignoring case.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // `fallback` when the key is missing or the section or key name is empty.
    virtual std::string ReadString(std::string_view file, std::string_view section,
                                   std::string_view key, std::string_view fallback) = 0;
    // False for an empty file, section or key name, or when the write fails.
    virtual bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view text) = 0;
    // Sets several keys of one section in a single write of that section (the
    // section's other keys stay): all of them or, when it fails, none.
    virtual bool WriteStrings(std::string_view file, std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

// The text read back as a 64-bit decimal integer; `fallback` when it is not a
// number (or the key is missing).
int64_t ReadProfileInt(ProfileStore& store, std::string_view file, std::string_view section,
                       std::string_view key, int64_t fallback);
bool WriteProfileInt(ProfileStore& store, std::string_view file, std::string_view section,
                     std::string_view key, int64_t value);

// Keeps the files in memory; reads and writes follow the private-profile rules
// above (for tests of the code that uses the settings).
class MemoryProfileStore : public ProfileStore {
public:
    std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view fallback) override;
    bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view text) override;
    bool WriteStrings(std::string_view file, std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& values) override;
    // Files whose writes fail (a read-only file), as given to the writes.
    void SetReadOnly(std::string_view file);
    // True once anything was written to `file`.
    bool HasFile(std::string_view file) const;

private:
    // Names folded to lower case: "file" '\n' "section" '\n' "key".
    std::map<std::string, std::string> values_;
    std::set<std::string> readOnly_;
};

// Registry paths: a root-key name, a backslash and the sub-key. The root
// names, compared ignoring case, are the long names and their short forms
// (HKEY_CURRENT_USER or HKCU, ...). A path that does not start with "HK" is a
// sub-key of HKEY_CURRENT_USER.
enum class RegistryRoot {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    CurrentConfig,
    DynData,
};

struct RegistryPath {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string subKey;  // may be empty: the root itself
};

// False when the path starts with "HK" but names no known root.
bool ParseRegistryPath(std::string_view path, RegistryPath& out);

// Registry value types (the numbers the registry itself uses).
inline constexpr uint32_t kRegString = 1;
inline constexpr uint32_t kRegExpandString = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiString = 7;

// A registry value as text: a 4-byte DWORD as unsigned decimal; a multi-string
// without its trailing NULs and with each inner NUL written as "<0>"; anything
// else as text up to its first NUL, at most kIniStringMax characters.
std::string RegistryValueText(uint32_t type, const uint8_t* data, size_t size);

}  // namespace pd
