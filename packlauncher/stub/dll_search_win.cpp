#include "packlauncher/stub/dll_search_win.h"

#include <windows.h>

#include "packlauncher/support/system_folder_win.h"

namespace pd {

namespace {

// Libraries that Windows' own libraries load by bare name once windows,
// themes, shell folders or security descriptors are used, and that are not
// among the "known" libraries every Windows maps from the system folder: the
// theme library and the window manager's (common controls, every themed
// window), version information (common controls, shell), the shell's property
// and profile libraries, the access-control library (folder permissions), and
// the random-number helper of the runtime.
constexpr const char* kLoadedByNameLater[] = {
    "uxtheme.dll", "dwmapi.dll",  "version.dll", "propsys.dll",
    "userenv.dll", "profapi.dll", "ntmarta.dll", "cryptbase.dll",
};

// The libraries the stub itself loads by name where the search cannot be
// restricted to the system folder.
constexpr const char* kOwnLibraries[] = {"WinINet.dll", "RICHED32.DLL", "shell32.dll"};

}  // namespace

void RestrictDllSearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCSTR);
    constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return;
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    const bool restricted = setDefault != nullptr && setDefault(kSearchSystem32);
    if (!restricted) {
        const auto setDirectory = reinterpret_cast<SetDllDirectoryFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryA")));
        if (setDirectory != nullptr) setDirectory("");
        for (const char* name : kOwnLibraries) LoadSystemLibrary(name);
    }
    // Also where the search is restricted: a library that a system library
    // loads with search flags of its own, or before our restriction reaches
    // it, is then already loaded, from the system folder.
    for (const char* name : kLoadedByNameLater) LoadSystemLibrary(name);
}

}  // namespace pd
