// The process-wide state of the running stub (one instance, living for the
// whole process): the setup run's context (own package, paths, window, exit
// code), the role facts and the agent's state. Only the stub's own files use
// it; the setup run and the update cycle get their parts as parameters.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "packlauncher/setup/setup_context_win.h"
#include "packlauncher/stub/stub_roles.h"
#include "packlauncher/update/agent_commands.h"
#include "packlauncher/update/own_agent_settings_win.h"

namespace pd {

struct StubContext;
StubContext& Stub();

struct StubContext {
    SetupContext run;
    RoleFacts facts;
    std::string commandLine;  // raw
    StubState state;
    // The agent commands read and write the ".original" file beside the stub.
    OwnAgentSettings agentSettings{[this] { return run.ownPackage.InfoFileName(); }};
};

// A language text of the own package, in the user's language.
std::string OwnLanguageText(std::string_view key, std::string_view fallback);
int32_t OwnLanguageInt(std::string_view key, int32_t fallback);

}  // namespace pd
