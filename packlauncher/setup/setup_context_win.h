// What the setup run needs from the running stub: its own package, where it
// runs, how it was started, its window and its exit code. The stub owns one
// for the whole process and passes it to every entry point of the setup run;
// the update cycle passes it on when it runs an engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// The stub's main window and its three children (null until made, and in
// tests that need none).
struct StubWindow {
    HINSTANCE instance = nullptr;
    HWND main = nullptr;
    HWND statusLabel = nullptr;
    HWND fileProgress = nullptr;
    HWND activityBar = nullptr;
    HFONT statusFont = nullptr;
    int32_t activityPosition = 0;  // 0..5: where the activity bar stands
};

struct SetupContext {
    TGFileInfo ownPackage;
    std::string exePath;      // the running stub
    std::string commandTail;  // its parameters, after the program
    bool updateAgent = false;  // the own package is an update agent's
    // No window, no question, no box (/hide, or hidden by default).
    bool quiet = false;
    // Inside PerformSetup: the setup run deletes its temporary folder itself.
    bool setupRunning = false;
    // The user asked to close: a download, the unpacking or a pause stops.
    bool abortRequested = false;
    // "QueryCancelAutoPlay" once the unpacker registered it (the window answers it).
    uint32_t autoPlayMsg = 0;
    StubWindow window;
    int32_t exitCode = 0;

    // A language text of the own package, in the user's language.
    std::string LanguageText(std::string_view key, std::string_view fallback) const;
    int32_t LanguageInt(std::string_view key, int32_t fallback) const;
};

}  // namespace pd
