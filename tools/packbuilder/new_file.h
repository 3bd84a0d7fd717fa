// New files for secrets: created only when no file of that name is there, and
// from their creation on readable and writable by their owner alone (mode 0600
// natively; on Windows a protected access list that grants the current user
// alone), so no other account can open them even for a moment.
#pragma once

#include <string>

namespace pd {

enum class NewFileAccess { kOwnerOnly, kDefault };

// Creates `path` (never replacing a file that is there) with `access` and
// writes `text` into it. False with `error` set when a file of that name
// already exists (`*exists` then true) or the file cannot be created or
// written; a file this call created but could not write whole is removed.
bool WriteNewFile(const std::string& path, const std::string& text, NewFileAccess access,
                  bool* exists, std::string* error);

}  // namespace pd
