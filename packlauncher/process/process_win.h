// Process utilities of the stub: whether a program file is running, its main
// window, messages to it, waiting for it to end and ending it. Paths compare
// ignoring case; the way processes are listed depends on the Windows version
// (process_method.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "packlauncher/process/process_method.h"

namespace pd {

// The running system's version, read once.
const WindowsVersion& CurrentWindowsVersion();

// Id of a process running the file at path, 0 when none.
uint32_t ProcessIdOfFile(const std::string& path);
bool IsFileRunning(const std::string& path);

// The best top-level window of the process running path, nullptr when none.
HWND MainWindowOfFile(const std::string& path);
// The same for a known process id.
HWND MainWindowOfProcess(uint32_t processId);

// Posts the message to MainWindowOfFile; false when there is no such window.
bool PostProcessMessage(const std::string& path, UINT message, WPARAM wParam, LPARAM lParam);

// Posts WM_CLOSE (15, 255); with waitMs above 0, then waits for the process to
// end (WaitWhileRunning). Returns whether a window got the message.
bool CloseProcessWindow(const std::string& path, uint32_t waitMs = 0);
// Posts WM_QUIT (15, 255). Returns whether a window got the message.
bool QuitProcessWindow(const std::string& path);
// Terminates the process running path with exit code 0. Returns whether it did.
bool TerminateFileProcess(const std::string& path);

// Checks every 100 ms (pumping messages) while the file runs, for at most ms
// milliseconds (1000 when 0). Returns whether it has stopped running.
bool WaitWhileRunning(const std::string& path, uint32_t ms);

// Pumps messages and sleeps 100 ms while a top-level window of that class exists.
void WaitWhileWindowClass(const std::string& className);

}  // namespace pd
