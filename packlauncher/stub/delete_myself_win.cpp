#include "packlauncher/stub/delete_myself_win.h"

#include <windows.h>

#include <string>

#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/stub/stub_roles.h"
#include "packlauncher/support/system_folder_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr uint32_t kNameAttempts = 100;

std::wstring Wide(const std::string& text, UINT codePage) {
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    }
    return wide;
}

// `wide` in the OEM code page; nullopt when a letter has no exact counterpart
// there (a near one, "e" for "é", would name another file).
std::optional<std::string> Oem(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    BOOL lost = FALSE;
    const int length =
        WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return std::nullopt;
    std::string oem(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        oem.data(), length, nullptr, &lost);
    return oem;
}

std::wstring ShortWidePath(const std::wstring& path) {
    const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return path;
    std::wstring shortPath(length, L'\0');
    const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), length);
    if (written == 0 || written >= length) return path;
    shortPath.resize(written);
    return shortPath;
}

std::string ShortPath(const std::string& path) {
    char shortPath[MAX_PATH + 1] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    return length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
}

// The batch text for `what` with the batch file at `batch` (which exists, so
// that it has a short name); nullopt when a path does not fit.
std::optional<std::string> BatchText(const SelfDeletion& what, const std::string& batch) {
    const std::optional<std::string> exe = PathForBatch(what.exe);
    const std::optional<std::string> folder =
        what.folder.empty() ? std::string() : PathForBatch(what.folder);
    const std::optional<std::string> self = PathForBatch(batch);
    const std::optional<std::string> ping = PathForBatch(SystemFolderPath("ping.exe"));
    if (!exe || !folder || !self || !ping) return std::nullopt;
    return DeleteMySelfBatch(*exe, *folder, *self, !what.folder.empty(), *ping, what.tries);
}

// A new batch file of a name no other stub uses, written for `what`; its name
// (in `tempFolder`), or empty.
std::string WriteNewBatch(const SelfDeletion& what) {
    for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = DeleteBatchName(GetCurrentProcessId(), attempt);
        const std::string path = what.tempFolder + "\\" + name;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return {};
        }
        const std::optional<std::string> content = BatchText(what, path);
        DWORD written = 0;
        const bool ok = content &&
                        WriteFile(file, content->data(), static_cast<DWORD>(content->size()),
                                  &written, nullptr) &&
                        written == content->size();
        CloseHandle(file);
        if (ok) return name;
        DeleteFileA(path.c_str());
        return {};
    }
    return {};
}

}  // namespace

std::optional<std::string> PathForBatch(const std::string& path) {
    const std::wstring wide = Wide(path, CP_ACP);
    const std::optional<std::string> oem = Oem(wide);
    if (oem) return oem;
    return Oem(ShortWidePath(wide));
}

bool StartSelfDeletion(const SelfDeletion& what) {
    const std::string interpreter = SystemFolderPath("cmd.exe");
    const std::string name = interpreter.empty() ? std::string() : WriteNewBatch(what);
    if (name.empty()) {
        TraceLine(" DeleteMySelf: no batch file written for " + what.exe);
        return false;
    }
    // The system's interpreter by its full path: a "cmd.exe" in the current or
    // the program's folder is never taken. It runs in the temporary folder,
    // which holds the batch file.
    std::string command = "\"" + interpreter + "\" " + DeleteBatchArguments(name);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // With its backslash: a bare "C:" would name the drive's current folder.
    const std::string workFolder = what.tempFolder + "\\";
    if (!CreateProcessA(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, workFolder.c_str(), &startup, &process)) {
        TraceLine(" DeleteMySelf: the batch file did not start");
        DeleteFileA((what.tempFolder + "\\" + name).c_str());
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void DeleteMySelf(bool removeFolder, bool shortNames) {
    SelfDeletion what;
    what.exe = OwnExePath();
    what.folder = removeFolder ? FolderOf(what.exe) : std::string();
    what.tempFolder = UserTempFolder();
    if (shortNames) {
        what.exe = ShortPath(what.exe);
        what.folder = removeFolder ? ShortPath(what.folder) : std::string();
        what.tempFolder = ShortPath(what.tempFolder);
    }
    // The executable's folder may be the one to remove: nothing of this
    // process keeps it as the current folder.
    SetCurrentDirectoryA(what.tempFolder.c_str());
    StartSelfDeletion(what);
}

}  // namespace pd
