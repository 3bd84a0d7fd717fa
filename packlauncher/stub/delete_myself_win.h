// Self-deletion: the running executable cannot delete its own file, so it
// leaves a batch file in the user's temporary folder that retries until the
// process has ended.
#pragma once

namespace pd {

// Writes "_DEL_ME_.BAT" into the user's temporary folder and starts it hidden
// from there. With removeFolder the executable's folder goes too. With
// shortNames the paths are written in their short (8.3) form (still quoted).
void DeleteMySelf(bool removeFolder, bool shortNames = false);

}  // namespace pd
