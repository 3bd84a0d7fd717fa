// Which way of listing processes each lookup takes on a given Windows version.
// Newer systems restrict what one process may read of another, older ones lack
// the newer interfaces, so the choice is made by version (read once).
#pragma once

#include <cstdint>

namespace pd {

struct WindowsVersion {
    bool ntFamily = true;
    uint32_t major = 0;
    uint32_t minor = 0;
};

// How ProcessIdOfFile (and through it MainWindowOfFile) finds a process.
enum class ProcessLookup {
    Tasklist,            // "tasklist.exe /FO csv": by file name alone
    ProcessStatusPaths,  // process-status interface: by full path of the first module
    ToolHelp,            // tool-help snapshot: by executable entry
};

// How IsFileRunning finds a process.
enum class RunningCheck {
    WindowRecords,           // executable names of the owners of top-level windows
    ProcessStatusBaseNames,  // process-status interface: by module base name
    ToolHelp,                // tool-help snapshot, also by file name
};

struct ProcessMethods {
    ProcessLookup lookup;
    RunningCheck running;
};

ProcessMethods ChooseProcessMethods(const WindowsVersion& version);

}  // namespace pd
