// The stub's hidden main window (module StubWin): class StubClassName, its
// three children, timer 1 and the private messages of other copies.
#pragma once

#include <windows.h>

#include <cstdint>

#include "packlauncher/update/update_cycle_win.h"

namespace pd {

// Registers the class, creates the hidden 492 x 110 window centred in the work
// area and runs its message loop until WM_QUIT or LoopDone; then kills timer 1,
// requests an abort and tells the listener (43, 0). Timer 1 runs the agent's
// `cycle` when the stub is an update agent, else the setup run.
void WinMain(AgentCycle* cycle);

// The close request: the window's abort state and the download's flag together
// (a running download and the unpacker stop at their next chunk).
void RequestAbort();

// WM_CLOSE: the first close only requests an abort; the next one destroys the
// window. Returns whether the default procedure should run.
bool CloseMainWindow();

// WM_DESTROY (and a WM_QUIT reaching the procedure): requests an abort,
// deletes the setup temporary folder (unless the setup run is still inside
// PerformSetup: it deletes it at its end), posts WM_QUIT and ends the loop.
void DestroyMainWindow();

}  // namespace pd
