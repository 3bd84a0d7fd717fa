#include "packlauncher/setup/setup_temp_dir_win.h"

#include <windows.h>

#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/support/command_line_win.h"

namespace pd {

namespace {

std::string& MadeFolder() {
    static std::string folder;
    return folder;
}

uint16_t OwnDosTime() {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(OwnExePath().c_str(), GetFileExInfoStandard, &data)) return 0;
    FILETIME local = {};
    WORD date = 0;
    WORD time = 0;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time)) {
        return 0;
    }
    return time;
}

}  // namespace

std::string UserTempFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof path, path);
    std::string folder(path, length < sizeof path ? length : 0);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

void DeleteFolderTree(const std::string& folder) {
    // A junction or link standing in the folder's place is removed itself;
    // what it points to is never touched.
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveDirectoryA(folder.c_str());
        } else {
            DeleteFileA(folder.c_str());
        }
        return;
    }
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !isLink) {
                DeleteFolderTree(path);
            } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveDirectoryA(path.c_str());
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string GetSetupTempDir() {
    std::string& folder = MadeFolder();
    if (folder.empty()) {
        folder = UserTempFolder() + "\\SETUP_" + std::to_string(OwnDosTime());
        if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(folder);
    }
    // Made again when an earlier install of this process (an update agent's)
    // has deleted it. Without a usable temporary folder ("\SETUP_n", an
    // over-long TEMP) it lands in a drive's root, open to every signed-in user.
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (SitsInDriveRoot(folder)) {
            CreatePrivateFolder(folder);
        } else {
            CreateDirectoryA(folder.c_str(), nullptr);
        }
    }
    return folder;
}

void DeleteSetupTempDirIfMade() {
    if (!MadeFolder().empty()) DeleteFolderTree(MadeFolder());
}

}  // namespace pd
