#include "packlauncher/stub/pending_steps_win.h"

#include <string>

#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/agent_log_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

void TraceNotBuilt(const std::string& step) {
    TraceLine(std::to_string(GetCurrentProcessId()) + " " + step +
              ": not built yet - the role ends here");
}

}  // namespace

void AgentTick(HWND /*window*/) {
    StubState& state = Stub().state;
    const AgentTickStep step = BeginAgentTick(state);
    if (step == AgentTickStep::Busy) return;
    switch (step) {
        case AgentTickStep::Quit:
            PostQuitMessage(0);
            break;
        case AgentTickStep::Counting:
            TraceLine(" AutoUpdateTimerCount=" + std::to_string(state.autoUpdateTimerCount));
            break;
        case AgentTickStep::InfoOnly:
            TraceLine("-------------- JustDownloadInfoFile ---------------");
            TraceNotBuilt("JustDownloadInfoFile (update cycle)");
            PostQuitMessage(0);
            break;
        case AgentTickStep::Probe:
            TraceLine(" AutoUpdateTimerCount=" + std::to_string(state.autoUpdateTimerCount));
            TraceNotBuilt("AU_PerformUpdateCycle (update cycle)");
            PostQuitMessage(0);
            break;
        case AgentTickStep::Busy:
            break;
    }
    EndAgentTick(state);
}

void GetTestMode(bool /*force*/) {
    TraceLine(std::to_string(GetCurrentProcessId()) +
              " GetTestMode (test mode): not built yet - test mode stays off");
}

}  // namespace pd
