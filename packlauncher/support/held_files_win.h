// Files this process holds open against writers (the update agent's checked
// package): others may read a held file but neither write, rename nor delete
// it. Reading a held file again goes through the holding handle, so what is
// read is the very file that was checked, whatever became of its path.
#pragma once

#include <windows.h>

#include <string>

namespace pd {

// Opens `path` for reading and holds it until ReleaseHeldFile (a file held
// already is opened anew). False when it cannot be opened.
bool HoldFile(const std::string& path);
void ReleaseHeldFile(const std::string& path);
// Creates `path` anew (replacing a file of that name), writes `content` and
// holds it through the handle that wrote it: others may read it but neither
// write, rename nor delete it, from its first byte until ReleaseHeldFile.
// False (and nothing held) when it cannot be created or written whole.
bool WriteAndHoldFile(const std::string& path, const std::string& content);

// A handle for reading `path` from its start: a duplicate of the holding
// handle when the file is held, else the file opened with `share` and
// `flags`. INVALID_HANDLE_VALUE when it cannot be opened. A duplicate shares
// the holding handle's file position, so a reader that reads on from where it
// is must be done before the next one starts (the stub runs on one thread).
HANDLE OpenFileForReading(const std::string& path, DWORD share, DWORD flags);

}  // namespace pd
