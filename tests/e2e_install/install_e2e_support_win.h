// Helpers of the installation scenarios: building packages with packbuilder,
// running a setup executable while answering its boxes, and looking at what
// an installation leaves behind.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stub_e2e_support_win.h"

namespace pd::e2e {

inline constexpr char kPackbuilderExe[] = PD_PACKBUILDER_EXE;
inline constexpr char kSetupEngineExe[] = PD_SETUPENGINE_EXE;
inline constexpr char kTestToken[] = "e2e-token-4711";

// Writes `content` to `path`, making its folder.
bool WriteFileBytes(const std::string& path, const std::string& content);

// A small program folder to install: "viewer.exe", "docs\readme.txt" and a
// 300 KB "data\table.bin" (both compressible and random-looking bytes).
void MakeSampleProgram(const std::string& folder);

// Runs packbuilder with `arguments`; its output goes to `log` (when given).
bool RunPackbuilder(const std::string& arguments, std::string* log = nullptr);

// The arguments of a disk package of `programFolder` built with the sample
// engine, installing "Sample Viewer" with the agent "SampleUpdate.exe" and the
// information file "sample.info" (so the settings file is "sample.original").
std::string SamplePackageArguments(const std::string& out, const std::string& programFolder,
                                   const std::string& token = kTestToken);

// The setup temporary folders ("SETUP_" and a random name) in the user's
// temporary folder, sorted: a run leaves none of its own behind.
std::vector<std::string> SetupTempFolders();

// A process started without waiting, ended (if still running) on destruction.
class RunningProcess {
public:
    RunningProcess(const std::string& exe, const std::string& arguments);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }
    // Waits for the end; the exit code, or -1 after `limitMs`.
    int64_t Wait(uint32_t limitMs = 90000);
    bool Running() const;

private:
    PROCESS_INFORMATION process_ = {};
};

// One of the stub's message boxes, found by its window class.
struct StubBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;
};

// Waits for a box of the stub (any process) for at most `limitMs`.
StubBox WaitForStubBox(uint32_t limitMs);
// The visible box of the stub running as process `processId`, if it shows one.
StubBox StubBoxOf(DWORD processId);
// Presses the button whose caption, without "&", is `button` ("OK", "Yes" ...).
bool PressBoxButton(const StubBox& box, const std::string& button);

// Whether a visible top-level window belongs to process `processId`.
bool HasVisibleWindow(DWORD processId);
// A visible top-level window of process `processId` (nullptr when none).
HWND VisibleWindowOf(DWORD processId);

// Watches `process` until it ends (90 s at most): whether it showed a window
// or one of the stub's boxes meanwhile.
bool ShowedAnythingUntilTheEnd(const RunningProcess& process);

// Whether a process whose executable file name is `name` runs.
bool ProcessRunning(const std::string& name);

// The value of `key` in `section` of an INI file ("" when missing).
std::string IniValue(const std::string& file, const std::string& section, const std::string& key);

// Files below `folder` (relative names), sorted.
std::vector<std::string> FilesBelow(const std::string& folder);

}  // namespace pd::e2e
