#include "packlauncher/support/command_line_win.h"

#include <windows.h>

#include "packlauncher/support/command_line.h"

namespace pd {

std::string OwnExePath() {
    // GetModuleFileNameA truncates silently; grow until the path fits (a path
    // is never longer than 32767 characters).
    std::string path(MAX_PATH, '\0');
    while (path.size() <= 65536) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return std::string();
}

std::string GetCommandTail() { return GetCommandTail(GetCommandLineA(), OwnExePath()); }

std::string GetParamStr(std::string_view key, std::string_view fallback) {
    return GetParamStr(GetCommandTail(), key, fallback);
}

int64_t GetParamInt(std::string_view key, int64_t fallback) {
    return GetParamInt(GetCommandTail(), key, fallback);
}

bool HasSwitch(std::string_view name) { return HasSwitch(GetCommandTail(), name); }

}  // namespace pd
