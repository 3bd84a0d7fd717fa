// Starting a copy of the stub with its window hidden.
#pragma once

#include <string>

namespace pd {

// Starts `exePath` with `options` after it, hidden, and does not wait. The
// program path is given to the system separately and quoted on the command
// line, so a folder with spaces cannot start another program.
bool StartHidden(const std::string& exePath, const std::string& options);

}  // namespace pd
