// The two kinds of settings store, as small interfaces. Production binds them to
// the private-profile API (ini_file_store_win.h) and to HKEY_CURRENT_USER
// (registry_store_win.h); tests use the in-memory stores (memory_stores.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pd {

// The longest text either store reads back (a 255-byte buffer with its
// terminator): a longer value is saved whole but read back cut.
constexpr size_t kLongestSettingText = 254;

// One section of an INI file.
class IniStore {
public:
    virtual ~IniStore() = default;
    // The value of `key` (at most 254 characters), or `defaultText` when the key
    // or the file is missing. A key present with an empty value reads "".
    virtual std::string ReadText(const std::string& key, const std::string& defaultText) = 0;
    // Creates the file, section or key as needed. true = written.
    virtual bool WriteText(const std::string& key, const std::string& value) = 0;
};

// An open registry key. Closing happens when the object goes.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // false when the value is missing or is not a 4-byte REG_DWORD.
    virtual bool QueryDword(const std::string& name, uint32_t& value) = 0;
    // false when the value is missing or is not REG_SZ; at most 254 characters.
    virtual bool QueryString(const std::string& name, std::string& value) = 0;
    virtual bool SetDword(const std::string& name, uint32_t value) = 0;
    virtual bool SetString(const std::string& name, const std::string& value) = 0;
};

// One registry key path.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // Opens the key with full access, creating it when missing; nullptr on failure.
    virtual std::unique_ptr<RegistryKey> OpenOrCreate() = 0;
    // Deletes the whole key. 0 = deleted, otherwise the system's error code.
    virtual int32_t DeleteKey() = 0;
};

}  // namespace pd
