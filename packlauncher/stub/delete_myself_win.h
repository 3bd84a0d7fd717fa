// Self-deletion: the running executable cannot delete its own file, so it
// leaves a batch file in the user's temporary folder that retries until the
// process has ended.
#pragma once

#include <optional>
#include <string>

#include "packlauncher/stub/delete_myself.h"

namespace pd {

// What a self-deletion batch removes, and where it is written.
struct SelfDeletion {
    std::string exe;
    std::string folder;  // removed after the file when not empty
    std::string tempFolder;
    int tries = kDeleteTries;
};

// Writes a batch file of its own name into `tempFolder` and starts it hidden
// from there with the system's command interpreter. False (traced) when no
// batch file could be written or started.
bool StartSelfDeletion(const SelfDeletion& what);

// `path` (ANSI) in the OEM code page, in which the interpreter reads batch
// files; its short (8.3) form where a letter has no OEM counterpart; nullopt
// when neither form fits.
std::optional<std::string> PathForBatch(const std::string& path);

// Self-deletion of the running executable through the user's temporary
// folder. With removeFolder the executable's folder goes too. With shortNames
// the paths are written in their short (8.3) form.
void DeleteMySelf(bool removeFolder, bool shortNames = false);

}  // namespace pd
