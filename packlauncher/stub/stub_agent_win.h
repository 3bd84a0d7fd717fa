// The plain update agent: it makes and starts its hidden "X_" working copy and
// forwards its command-line requests to it as window messages.
#pragma once

namespace pd {

// A top-level window of class ".AutoUpdate.X_" + AgentName (no extension).
bool X_ExeIsRunning();

// Copies the executable to "X_" + its name beside it and starts the copy
// (unless it runs already and /_ZZ= is not "99"). Returns its argument.
bool CreateAndRun_X_Exe(bool xExeWasRunning);

// /STOP=, /WM_MSG=, /TEST= become messages to the running copy; /TRANSIENTx=
// is parsed into the transient state.
void HandleParamOK(bool xExeWasRunning);

}  // namespace pd
