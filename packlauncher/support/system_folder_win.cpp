#include "packlauncher/support/system_folder_win.h"

namespace pd {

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
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH resolves the library's own
    // imports from its folder, not from the program's.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace pd
