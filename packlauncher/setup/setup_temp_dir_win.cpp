#include "packlauncher/setup/setup_temp_dir_win.h"

#include <windows.h>

#include "packlauncher/setup/held_unpack_files_win.h"
#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/handle_win.h"

namespace pd {

namespace {

struct MadeFolder {
    std::string path;
    FileHandle held;  // against a rename or removal of the folder
    DWORD error = 0;
};

MadeFolder& Made() {
    static MadeFolder folder;
    return folder;
}

constexpr int kFolderNameTries = 8;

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
    MadeFolder& made = Made();
    // Held since it was made: nobody else has removed or replaced it.
    if (!made.path.empty()) return made.path;
    const std::string base = UserTempFolder() + "\\SETUP_";
    made.error = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < kFolderNameTries && made.error == ERROR_ALREADY_EXISTS;
         ++attempt) {
        uint8_t random[8] = {};
        if (!SystemRandom(random, sizeof random)) {
            made.error = ERROR_CANTOPEN;
            break;
        }
        const std::string folder = base + ToHex(random, sizeof random);
        if (!CreatePrivateFolder(folder)) {
            made.error = GetLastError();
            continue;
        }
        made.held.Reset(OpenFolderAgainstRename(folder));
        made.path = folder;
        made.error = 0;
    }
    return made.path;
}

uint32_t SetupTempDirError() { return Made().error; }

void DeleteSetupTempDirIfMade() {
    MadeFolder& made = Made();
    if (made.path.empty()) return;
    made.held.Close();
    DeleteFolderTree(made.path);
    made.path.clear();
}

}  // namespace pd
