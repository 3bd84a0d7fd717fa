// The working agent's update cycle in the running stub: its timer tick and the
// test mode read at start-up. The stub makes one, with its context, when it
// runs as the working agent.
#pragma once

#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/update/agent_context_win.h"
#include "packlauncher/update/update_agent.h"
#include "packlauncher/update/update_host_win.h"
#include "packlauncher/update/update_info.h"

namespace pd {

class AgentCycle {
public:
    explicit AgentCycle(AgentContext& context);

    AgentCycle(const AgentCycle&) = delete;
    AgentCycle& operator=(const AgentCycle&) = delete;

    // One tick of the working agent's timer (every 1000 ms).
    void Tick();

    // Reads the test mode from the registry (forced: at once; else at most
    // every 30 s) and returns it.
    bool GetTestMode(bool force) { return agent_.GetTestMode(force); }

private:
    AgentContext& context_;
    Win32UpdateHost host_;
    AcceptingVerifier accepting_;
    TOwnOriginalSettings original_;
    UpdateInfoFile info_;
    UpdateAgent agent_;
};

}  // namespace pd
