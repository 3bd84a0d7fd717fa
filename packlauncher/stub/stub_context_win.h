// The process-wide state of the running stub (one instance, living for the
// whole process): the own package, the role facts, the window state and the
// main window with its children.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "packlauncher/stub/agent_commands.h"
#include "packlauncher/package/g_file_info.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/stub/stub_roles.h"

namespace pd {

struct StubContext;
StubContext& Stub();

struct StubContext {
    TGFileInfo ownPackage;
    RoleFacts facts;
    std::string commandLine;  // raw
    std::string commandTail;
    StubState state;
    // The agent commands read and write the ".original" file beside the stub.
    OwnAgentSettings agentSettings{[] { return Stub().ownPackage.InfoFileName(); }};
    // Set by the setup run: no window, no question, no box (/hide or hidden by
    // default).
    bool quiet = false;
    // The setup run is inside PerformSetup: it deletes its temporary folder
    // itself at its end.
    bool setupRunning = false;
    HINSTANCE instance = nullptr;
    HWND mainWnd = nullptr;
    HWND statusLabel = nullptr;
    HWND fileProgress = nullptr;
    HWND activityBar = nullptr;
    HFONT statusFont = nullptr;
    int32_t exitCode = 0;
};

// A language text of the own package, in the user's language.
std::string OwnLanguageText(std::string_view key, std::string_view fallback);
int32_t OwnLanguageInt(std::string_view key, int32_t fallback);

// "TRUE" or "FALSE".
inline const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace pd
