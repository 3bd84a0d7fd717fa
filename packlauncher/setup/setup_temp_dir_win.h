// The setup temporary folder: the user's temporary folder, "SETUP_" and the
// low 16 bits of the executable's DOS file date-time. Made fresh at its first
// use in a process (a leftover of an earlier run is removed first), and again
// at a later use when it has been deleted meanwhile.
#pragma once

#include <string>

namespace pd {

// The folder (no trailing backslash), made when it is not there.
std::string GetSetupTempDir();

// Deletes the folder with everything in it, when this process made it.
void DeleteSetupTempDirIfMade();

// Deletes `folder` and everything below it; links are removed, not followed.
void DeleteFolderTree(const std::string& folder);

// The user's temporary folder without its trailing backslash.
std::string UserTempFolder();

}  // namespace pd
