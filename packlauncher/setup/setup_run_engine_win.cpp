#include "packlauncher/setup/setup_run_engine_win.h"

#include <windows.h>

#include <vector>

#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/process/wait_win.h"

namespace pd {

namespace {

constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kProcessPollMs = 500;
constexpr uint32_t kWindowPollMs = 100;

}  // namespace

EngineRunResult RunEngineAndWait(const SetupContext& run, const std::string& enginePath, const std::string& commandLine,
                                 bool foreground, uint32_t threadId) {
    EngineRunResult result;
    const std::string atomName = EngineTokenAtomName(threadId);
    GlobalAddAtomA(atomName.c_str());

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(foreground ? SW_SHOWNORMAL : SW_HIDE);
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    result.started = CreateProcessA(enginePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                    nullptr, nullptr, &startup, &process) != FALSE;
    ShowMainWindow(run, false);
    Wait(kSettleMs);

    if (result.started) {
        CloseHandle(process.hThread);
        while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) Wait(kProcessPollMs);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = code;
        CloseHandle(process.hProcess);
        const std::string windowClass = EngineWindowClass(threadId);
        while (FindWindowA(windowClass.c_str(), nullptr) != nullptr) Wait(kWindowPollMs);
        Wait(kSettleMs);
    }

    const ATOM atom = GlobalFindAtomA(atomName.c_str());
    result.confirmed = atom == 0;
    if (atom != 0) GlobalDeleteAtom(atom);
    return result;
}

}  // namespace pd
