#include "packlauncher/process/start_hidden_win.h"

#include <windows.h>

namespace pd {

bool StartHidden(const std::string& exePath, const std::string& options) {
    std::string commandLine = "\"" + exePath + "\"";
    if (!options.empty()) commandLine += " " + options;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace pd
