/*
 * Works on a key under HKEY_CURRENT_USER. OpenOrCreate opens or creates the key and wraps the
 * handle in an object that reads and writes DWORD and string values and closes the handle when
 * destroyed. DeleteKey removes the key by its path and passes the system error code back, 0 on
 * success.
 */
#include "portraitdesk/settings/registry_store_win.h"

#include <windows.h>

#include <utility>

namespace pd {
namespace {

// Owns an open key handle; closes it when it goes.
class OpenRegistryKey : public RegistryKey {
public:
    explicit OpenRegistryKey(HKEY key) : key_(key) {}
    ~OpenRegistryKey() override { RegCloseKey(key_); }
    // Copying is deleted so the handle is closed exactly once.
    OpenRegistryKey(const OpenRegistryKey&) = delete;
    OpenRegistryKey& operator=(const OpenRegistryKey&) = delete;

    bool QueryDword(const std::string& name, uint32_t& value) override {
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        LONG result = RegQueryValueExA(key_, name.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(&data), &size);
        // A value of another type or size reads as missing, so the loader replaces it with its
        // default.
        if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return false;
        value = data;
        return true;
    }

    bool QueryString(const std::string& name, std::string& value) override {
        // One byte more than the 255-byte text buffer, so a stored text without a
        // terminator still ends inside it.
        char buffer[256] = {};
        DWORD type = 0;
        // Only 255 bytes are offered, so buffer[255] stays 0.
        DWORD size = 255;
        LONG result = RegQueryValueExA(key_, name.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
        // A text longer than 255 bytes makes the call fail with ERROR_MORE_DATA, and REG_EXPAND_SZ
        // is not accepted; both read as missing.
        if (result != ERROR_SUCCESS || type != REG_SZ) return false;
        // The length stops at the first NUL, at the byte count returned, or at 254 characters, the
        // INI store's limit. A value "abc" with its terminator returns size 4 and gives "abc".
        size_t length = 0;
        while (length < size && length < 254 && buffer[length] != '\0') ++length;
        value.assign(buffer, length);
        return true;
    }

    bool SetDword(const std::string& name, uint32_t value) override {
        // The 32-bit pattern is stored unchanged; negative settings arrive already cast by the
        // loader.
        DWORD data = value;
        return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
    }

    bool SetString(const std::string& name, const std::string& value) override {
        // REG_SZ includes the terminator.
        return RegSetValueExA(key_, name.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }

private:
    HKEY key_;
};

}  // namespace

CurrentUserRegistryStore::CurrentUserRegistryStore(std::string keyPath)
    : keyPath_(std::move(keyPath)) {}

std::unique_ptr<RegistryKey> CurrentUserRegistryStore::OpenOrCreate() {
    HKEY key = nullptr;
    // KEY_ALL_ACCESS, because one handle serves both queries and writes.
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // On failure the caller gets null; the loaders and the repair check test for it.
    if (result != ERROR_SUCCESS) return nullptr;
    return std::make_unique<OpenRegistryKey>(key);
}

int32_t CurrentUserRegistryStore::DeleteKey() {
    // RegDeleteKeyA fails on a key that still has subkeys; its LONG code is returned as is, for
    // example 2 when the key is absent.
    return static_cast<int32_t>(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath_.c_str()));
}

}  // namespace pd
