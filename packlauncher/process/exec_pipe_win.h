// Runs a console program with its standard output and error captured.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/process/exec_pipe.h"

namespace pd {

// Starts command (quoted when it holds a space) with parameters, shown as
// showMode (SW_...), without a console of its own. While it runs, whatever
// arrives on its output and error is converted from the OEM to the ANSI code
// page, collected into result and handed to onText (which may be empty); when
// onText returns false the program is terminated with exit code 255. After the
// program ends, waits waitAfterEndMs (pumping messages) and collects what is
// left. A program that does not start gets exit code 21 and an error text.
// Returns whether the exit code is 0.
bool RunAndCapture(const std::string& command, const std::string& parameters, int32_t showMode,
                   const CaptureCallback& onText, uint32_t waitAfterEndMs, CaptureResult& result);

}  // namespace pd
