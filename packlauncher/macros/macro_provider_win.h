// The folder macros' provider on the running system: the install folders the
// update cycle sets, the Windows and system folders, the shell's special
// folders (each with its fallback when the answer is not an existing folder),
// registry values, user, computer and domain names, the local clock and the
// user's locale.
#pragma once

#include <string>

#include "packlauncher/macros/macro_provider.h"

namespace pd {

// One provider for the process; it reads the system on every question.
const MacroProvider& SystemMacroProvider();

// The install folders (application, common, auxiliary), as the update cycle
// reads them from the installation's "TargetDir", "SharedDir" and
// "AuxiliaryDir" before expanding. A trailing backslash is dropped.
void SetInstallFolders(const std::string& application, const std::string& common,
                       const std::string& auxiliary);

// The origin executable; until it is set, the value of "/OriginExe=" on the
// command line (read once), else the running executable.
void SetOriginExe(const std::string& path);

}  // namespace pd
