// The working agent's update cycle in the running stub: its timer tick and the
// test mode read at start-up.
#pragma once

#include <windows.h>

namespace pd {

// One tick of the working agent's timer (every 1000 ms).
void AgentTick(HWND window);

// Reads the test mode from the registry (forced: at once; else at most every
// 30 s) and returns it.
bool GetTestMode(bool force);

}  // namespace pd
