#include "packlauncher/support/system_folder_win.h"

#include <commctrl.h>

namespace pd {

namespace {

// Spelled out for headers that predate the library-search flags.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// Whether the process's activation context (the manifest's dependencies)
// redirects the library `name` to an assembly of the side-by-side store.
bool RedirectedByManifest(const char* name) {
    ACTCTX_SECTION_KEYED_DATA data = {};
    data.cbSize = sizeof data;
    return FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name,
                                    &data) != FALSE;
}

HMODULE LoadCommonControls() {
    constexpr char kName[] = "comctl32.dll";
    // By its bare name the loader asks the activation context first, which
    // names version 6 in the side-by-side store (a folder only administrators
    // write); the system folder holds only version 5. Without such an entry a
    // bare name would be searched for, so the system folder's copy is taken by
    // its full path.
    if (RedirectedByManifest(kName)) {
        HMODULE module = LoadLibraryExA(kName, nullptr, kSearchSystem32);
        if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
            module = LoadLibraryA(kName);
        }
        if (module != nullptr) return module;
    }
    return LoadSystemLibrary(kName);
}

}  // namespace

std::string SystemFolderPath(const char* name) {
    char folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length > MAX_PATH) return {};
    std::string path(folder, length);
    if (path.back() != '\\') path += '\\';
    return path + name;
}

HMODULE LoadSystemLibrary(const char* name) {
    const std::string path = SystemFolderPath(name);
    if (path.empty()) return nullptr;
    // The library and its own imports from the system folder only. Systems
    // without the search flags (Windows 7 before KB2533623) refuse the flag as
    // an invalid parameter; there the altered search order looks in the
    // library's own folder, the system folder, first.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, kSearchSystem32);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module;
}

bool InitCommonControlsFromSystem(uint32_t classes) {
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static HMODULE module = LoadCommonControls();
    if (module == nullptr) return false;
    const auto init = reinterpret_cast<InitFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")));
    if (init == nullptr) return false;
    const INITCOMMONCONTROLSEX controls = {sizeof controls, static_cast<DWORD>(classes)};
    return init(&controls) != FALSE;
}

}  // namespace pd
