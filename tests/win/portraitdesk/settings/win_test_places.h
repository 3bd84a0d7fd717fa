// A scratch INI file and a scratch registry key per test process, never the
// station's own, so these tests run beside the station's tests.
#pragma once

#include <windows.h>

#include <string>

namespace pd::testing {

inline std::string ScratchIniPath() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "pd-settings-test-" + std::to_string(GetCurrentProcessId()) +
           ".ini";
}

inline constexpr char kScratchKeyParent[] = "Software\\PortraitDesk Tests";

inline std::string ScratchKeyPath() {
    return std::string(kScratchKeyParent) + "\\settings-" + std::to_string(GetCurrentProcessId());
}

inline bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The raw type and DWORD of a value, bypassing the store under test.
inline bool RawDword(const std::string& path, const char* name, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof value;
    LONG result =
        RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY, &type, &value, &size);
    return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value;
}

}  // namespace pd::testing
