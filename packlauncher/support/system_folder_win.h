// Programs and libraries of the system folder, named by their full path.
// A setup stub often runs from a folder that others can write to (a browser's
// downloads, the user's temporary folder), so nothing it loads or starts may be
// looked up by a bare name: a planted "version.dll" or "cmd.exe" beside it
// would be taken first.
#pragma once

#include <windows.h>

#include <string>

namespace pd {

// The system folder's path and `name` after it ("C:\Windows\system32\cmd.exe");
// empty when the system gives no folder.
std::string SystemFolderPath(const char* name);

// Loads the DLL `name` from the system folder only; its own imports are looked
// up from there too. nullptr when it is missing.
HMODULE LoadSystemLibrary(const char* name);

}  // namespace pd
