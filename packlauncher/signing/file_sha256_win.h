// The SHA-256 of an open file, read from its start through the handle given:
// a file held against writers is hashed as it stays.
#pragma once

#include <windows.h>

#include "packlauncher/signing/sha256.h"

namespace pd {

// False when the file cannot be read.
bool Sha256OfOpenFile(HANDLE file, Sha256Digest* digest);

}  // namespace pd
