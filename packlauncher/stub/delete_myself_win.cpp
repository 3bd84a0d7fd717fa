#include "packlauncher/stub/delete_myself_win.h"

#include <windows.h>

#include <optional>
#include <string>

#include "packlauncher/stub/command_line_win.h"
#include "packlauncher/stub/delete_myself.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/stub/stub_roles.h"
#include "packlauncher/support/system_folder_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

bool WriteWholeFile(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    CloseHandle(file);
    return ok;
}

std::string ShortPath(const std::string& path) {
    char shortPath[MAX_PATH + 1] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    return length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
}

}  // namespace

void DeleteMySelf(bool removeFolder, bool shortNames) {
    const std::string temp = UserTempFolder();
    std::string batch = temp + "\\" + kDeleteBatchName;
    std::string exe = OwnExePath();
    std::string folder = FolderOf(exe);
    if (shortNames) {
        // The batch file needs to exist for its short name.
        WriteWholeFile(batch, "ABC\r\n");
        const std::string shortBatch = ShortPath(batch);
        DeleteFileA(batch.c_str());
        batch = shortBatch;
        exe = ShortPath(exe);
        folder = ShortPath(folder);
    }
    const std::string ping = SystemFolderPath("ping.exe");
    const std::string interpreter = SystemFolderPath("cmd.exe");
    const std::optional<std::string> content =
        DeleteMySelfBatch(exe, folder, batch, removeFolder, ping);
    if (!content || !WriteWholeFile(batch, *content)) {
        TraceLine(" DeleteMySelf: no batch file written for " + exe);
        return;
    }
    SetCurrentDirectoryA(temp.c_str());

    // The system's cmd /c runs the batch file; the quoted path keeps its spaces.
    // Started by its full path: a "cmd.exe" in the current or the program's
    // folder is never taken.
    std::string command = "\"" + interpreter + "\" /c \"\"" + batch + "\"\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       temp.c_str(), &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        TraceLine(" DeleteMySelf: the batch file did not start");
    }
}

}  // namespace pd
