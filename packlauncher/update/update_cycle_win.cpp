#include "packlauncher/update/update_cycle_win.h"

#include <exception>
#include <string>

#include "packlauncher/trace/zy_debug.h"

namespace pd {

AgentCycle::AgentCycle(AgentContext& context)
    : context_(context),
      host_(context),
      original_([&run = context.run] { return run.ownPackage.InfoFileName(); }),
      info_(PrivateProfiles(),
            [&run = context.run] { return OwnUpdateInfoFilePath(run.ownPackage.InfoFileName()); }),
      agent_(context.state, original_, info_, host_,
             context.verifier != nullptr ? *context.verifier : accepting_) {}

void AgentCycle::Tick() {
    try {
        agent_.Tick();
    } catch (const std::exception& error) {
        // The tick must end cleanly, or no later tick would run.
        EndAgentTick(context_.state);
        TraceException(error, "AgentTick", "");
    }
}

}  // namespace pd
