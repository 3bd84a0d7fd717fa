// What a timer tick runs in the working-agent role. The update cycle and the
// test mode are not part of this program yet: their steps say so in the trace
// and end the role cleanly instead of pretending to have worked. (The setup
// role's tick is PerformSetup, setup_run_win.h.)
#pragma once

#include <windows.h>

namespace pd {

// Working agent, every tick: the tick's bookkeeping (nested ticks, the
// shutdown countdown, the first counting ticks); where the update cycle would
// run, the agent ends.
void AgentTick(HWND window);

// Start of the working agent: reads the test mode (forced).
void GetTestMode(bool force);

}  // namespace pd
