// The pending base: the package files a setup run that installs an update
// agent leaves for that agent, which cannot be told where the engine put it.
// Both find it by a name they form each from its own package description: the
// agent copy carries the setup file's header strings unchanged (the web stub's
// copy the web stub's), so the setup file and its agent give the same name.
#pragma once

#include <string>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// "PLBASE_" and the first 16 hex digits (lower case) of the SHA-256 over the
// agent's name (trimmed, A-Z folded to a-z), one NUL byte and the package
// information header string (update address, information file, agent name,
// token, update key: what names the product and its agent); "" when the
// description names no agent.
std::string PendingBaseName(const TGFileInfo& description);

}  // namespace pd
