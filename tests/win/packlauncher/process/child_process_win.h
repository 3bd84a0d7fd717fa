// Starts the test's child program (stub_process_child.exe beside the test) and
// ends it, if it still runs, when the test is over.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pd::test {

// Folder of the running test program, with a trailing backslash.
inline std::string TestFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

inline std::string ChildPath() { return TestFolder() + "stub_process_child.exe"; }

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::string& arguments) {
        std::string commandLine = "\"" + program + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        started_ = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &info_) != FALSE;
        if (started_) WaitForInputIdle(info_.hProcess, 10000);
    }
    ~ChildProcess() {
        if (!started_) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 10000);
        }
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return started_; }
    uint32_t id() const { return info_.dwProcessId; }

    // Exit code once the child has ended within 10 s; STILL_ACTIVE otherwise.
    DWORD ExitCode() const {
        WaitForSingleObject(info_.hProcess, 10000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_ = {};
    bool started_ = false;
};

}  // namespace pd::test
