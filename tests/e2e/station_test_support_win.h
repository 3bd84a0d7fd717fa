// What every station scenario starts from: no station running, no INI file and
// no registry keys of the station, and the simulated camera in its default
// configuration unless the scenario says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_support_win.h"

namespace e2e {

inline const char kStationTitle[] = "Kelvara Portrait Studio";
inline const char kStationExe[] = "portraitdesk.exe";
inline const char kStationIni[] = "C:\\Users\\Public\\Orrivex_HD+.ini";
inline const char kStationIniSection[] = "Orrivex_HD+";
inline const char kStationKey[] = "Software\\Kelvara Portrait Studio";
inline const char kLegacyKey[] = "Software\\Orrivex Enhanced Zoom UM";

class StationScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // A station left over from an earlier failed run would take our close.
        for (HWND running; (running = FindWindowA(nullptr, kStationTitle)) != nullptr;) {
            DWORD pid = 0;
            GetWindowThreadProcessId(running, &pid);
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
            if (!process) break;
            TerminateProcess(process, 99);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        RemoveFile(kStationIni);
        DeleteCurrentUserKey(kStationKey);
        DeleteCurrentUserKey(kLegacyKey);
    }

    // Starts a station and waits until its main window shows: start-up is over.
    HWND StartStation(Process& station, const std::map<std::string, std::string>& env = {}) {
        if (!station.Start(kStationExe, "", env)) return nullptr;
        HWND window = WaitForWindow(kStationTitle, 60000, station.pid());
        return window && WaitVisible(window, 30000) ? window : nullptr;
    }

    // Closes a station the way its close button does and returns its exit code.
    std::optional<DWORD> CloseStation(Process& station, HWND window) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return station.WaitExit(30000);
    }
};

}  // namespace e2e
