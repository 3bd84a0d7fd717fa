// Folders that only their user may enter: the user, SYSTEM and Administrators
// have full access, through a protected DACL that inherits nothing from the
// parent. For folders outside the user's profile (a drive's root, "X:\TEMP"),
// where every signed-in user could otherwise replace the engine, drop a DLL
// beside it or swap a subfolder for a junction before it is used.
#pragma once

#include <cstddef>
#include <string>

namespace pd {

// Fills `buffer` from the system's cryptographic generator (advapi32's
// RtlGenRandom); false when it gives nothing.
bool SystemRandom(void* buffer, size_t size);

// The private folder's security descriptor in SDDL, for the running user; ""
// when the user cannot be found.
std::string PrivateFolderSddl();

// CreateDirectoryA with the private DACL; false (GetLastError() set) when the
// folder was not made, also when it exists already.
bool CreatePrivateFolder(const std::string& folder);

}  // namespace pd
