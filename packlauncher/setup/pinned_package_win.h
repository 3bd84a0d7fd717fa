// The web stub's setup file: held against writers from the moment it is
// checked, and checked against the SHA-256 the stub was built with before any
// of it (its trailer included) is read for anything else.
#pragma once

#include <string>

namespace pd {

// Holds `path` (held_files_win.h: others may read it, nobody may write,
// rename or delete it) and compares the SHA-256 of the held bytes with
// `pinnedHex` (either case). True when they match, or when `pinnedHex` is
// empty (a web stub built without a pinned file: the file is held all the
// same). On false nothing stays held.
bool HoldPinnedPackage(const std::string& path, const std::string& pinnedHex);

// The SHA-256 of `path` in lower-case hex, read through the holding handle
// when the file is held (held_files_win.h), else through a handle that lets no
// one write it meanwhile; "" when it cannot be read.
std::string HeldFileSha256(const std::string& path);

}  // namespace pd
