// Programs and libraries of the system folder, named by their full path.
// A setup stub often runs from a folder that others can write to (a browser's
// downloads, the user's temporary folder), so nothing it loads or starts may be
// looked up by a bare name: a planted "version.dll" or "cmd.exe" beside it
// would be taken first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pd {

// The system folder's path and `name` after it ("C:\Windows\system32\cmd.exe");
// empty when the system gives no folder.
std::string SystemFolderPath(const char* name);

// Loads the DLL `name` from the system folder only; its own imports are looked
// up there too, never in the program's or the current folder. nullptr when it
// is missing.
HMODULE LoadSystemLibrary(const char* name);

// Loads the common controls the way the program's manifest asks for them
// (version 6 from the side-by-side store when the manifest names it, else the
// system folder's copy), never from the program's folder, and registers the
// window classes of `classes` (ICC_... flags). False when the library or its
// initialisation is missing. Programs that start from folders others can write
// to call this instead of importing the library: an import would load it, and
// with it the theme library by name, before any of the program's code runs.
bool InitCommonControlsFromSystem(uint32_t classes);

}  // namespace pd
