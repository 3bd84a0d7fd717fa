// Starting the setup engine and waiting for it: the token atom, the process,
// its exit code and its last window.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/setup/setup_context_win.h"

namespace pd {

struct EngineRunResult {
    bool started = false;
    uint32_t exitCode = 0;   // 0 when it did not start
    bool confirmed = false;  // the engine deleted its token atom
};

// Adds the token atom, starts `enginePath` with `commandLine` (shown, or hidden
// in the background), hides the main window, waits for the process to end
// (checking every 500 ms) and then until no window of the engine's class is
// left (every 100 ms); every wait pumps messages. The program is named to the
// system apart from its command line, so a temp folder with spaces cannot start
// another program.
EngineRunResult RunEngineAndWait(const SetupContext& run, const std::string& enginePath, const std::string& commandLine,
                                 bool foreground, uint32_t threadId);

}  // namespace pd
