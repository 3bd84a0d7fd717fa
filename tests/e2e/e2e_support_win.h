// Helpers for the end-to-end scenarios: start the real executables from the
// test's own folder with a chosen environment, find their windows, read and
// press what an operator would, and look at the files they leave.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The folder of the running test program, with a trailing backslash. The
// programs under test are built into the same folder.
std::string BinDir();

// A child process, ended (killed if need be) when the object goes.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts BinDir() + exe with the arguments; the variables in env are set for
    // the child only (an empty value removes the variable).
    bool Start(const std::string& exe, const std::string& arguments = "",
               const std::map<std::string, std::string>& env = {});
    // The exit code, or nullopt when it still runs after timeoutMs.
    std::optional<DWORD> WaitExit(DWORD timeoutMs);
    DWORD pid() const { return pid_; }
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// A visible or hidden top-level window with exactly this title, of the given
// process when pid is not 0; nullptr when none appeared within timeoutMs.
HWND WaitForWindow(const std::string& title, DWORD timeoutMs, DWORD pid = 0);
// Waits until the window is visible (a dialog shows once its initialisation ended).
bool WaitVisible(HWND window, DWORD timeoutMs);
// Waits until the window is gone.
bool WaitWindowGone(HWND window, DWORD timeoutMs);
// Waits until `condition` holds, checking every 50 ms; false after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

// The message text of a message box (its longest static text).
std::string MessageBoxText(HWND box);
// Presses a button of a dialog or message box and lets it act.
void PressButton(HWND dialog, int id);
std::string ControlText(HWND dialog, int id);

// Files and registry of the prefix the test runs in.
bool FileExists(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void RemoveFile(const std::string& path);
void DeleteCurrentUserKey(const std::string& path);
std::optional<uint32_t> ReadCurrentUserDword(const std::string& keyPath,
                                             const std::string& name);

// Keys and values of one section of an INI file, in file order.
std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::string& path,
                                                                const std::string& section);

// A temporary file name in the Windows temporary folder, unique per call.
std::string TempFileName(const std::string& prefix);

}  // namespace e2e
