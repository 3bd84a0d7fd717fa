// Pauses of the stub. A pause never blocks the thread's window messages: Wait
// pumps the queue, then sleeps a short slice, until the time is up.
#pragma once

#include <cstdint>

namespace pd {

// Peeks, translates and dispatches every message waiting in the thread's queue.
// A WM_QUIT is put back and ends the pumping, so the thread's own message loop
// still sees it.
void PumpMessages();

// Pumps messages and sleeps until ms milliseconds have passed (at least one pump).
void Wait(uint32_t ms);

}  // namespace pd
