// What the update cycle needs from the running stub: the setup run's context
// (the own package, paths, window, exit code), the agent's state, the agent's
// file name, and the two seams the stub chooses:
//   - expandFolders: how a program path's folder macros are expanded with the
//     installation's folders (none: the path is used as written);
//   - verifier: the check of signed publications (none: every publication is
//     accepted, as by an agent without an embedded key).
// The stub owns one for the whole process and passes it to the cycle.
#pragma once

#include <string>

#include "packlauncher/setup/setup_context_win.h"
#include "packlauncher/update/agent_commands.h"
#include "packlauncher/update/update_host.h"

namespace pd {

using FolderMacroExpander = std::string (*)(const std::string& text, const std::string& targetDir,
                                            const std::string& sharedDir,
                                            const std::string& auxiliaryDir);

struct AgentContext {
    SetupContext& run;
    StubState& state;
    std::string agentName;
    FolderMacroExpander expandFolders = nullptr;
    UpdateVerifier* verifier = nullptr;
};

}  // namespace pd
