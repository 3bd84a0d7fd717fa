// The agent log of the running program: local time, the user's date and time
// separators and the thread id from Windows, the file named after this
// executable. The stub switches it on when its package asks for it (AgentLogOn).
#pragma once

#include <string>
#include <string_view>

#include "packlauncher/trace/agent_log.h"

namespace pd {

class WinAgentLogEnvironment : public AgentLogEnvironment {
public:
    AgentLogStamp Now() override;
    AgentLogSeparators Separators() override;
    uint32_t ThreadId() override;
};

// AgentLogFileName of this executable's path.
std::string AgentLogFileForThisProgram();

// On names the file from this executable; off (the start state) logs nothing.
void SetAgentLogOn(bool on);
// Appends one line when on; does nothing otherwise.
void AgentLog(std::string_view text);
// Three spaces, or " X " in the working copy.
void SetAgentLogPrefix(std::string_view prefix);

}  // namespace pd
