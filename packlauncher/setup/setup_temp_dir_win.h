// The setup temporary folder: the user's temporary folder, "SETUP_" and 16
// hexadecimal digits from the system's cryptographic generator, made by this
// process with a private DACL given at its creation (private_folder_win.h). A
// name that exists already is never used, whoever made it: another is drawn.
// The folder is held from its making until it is deleted, so that it can be
// neither renamed nor removed meanwhile; a later use after its deletion (an
// update agent's next install) makes a new one.
#pragma once

#include <cstdint>
#include <string>

namespace pd {

// The folder (no trailing backslash); "" when no private folder could be made
// (then nothing may be unpacked: see SetupTempDirError).
std::string GetSetupTempDir();
// The system's error of the last GetSetupTempDir that made no folder.
uint32_t SetupTempDirError();

// Deletes the folder with everything in it, when this process made it.
void DeleteSetupTempDirIfMade();

// Deletes `folder` and everything below it; links are removed, not followed.
void DeleteFolderTree(const std::string& folder);

// The user's temporary folder without its trailing backslash.
std::string UserTempFolder();

}  // namespace pd
