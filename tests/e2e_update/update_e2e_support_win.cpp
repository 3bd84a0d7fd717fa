/*
 * Helpers for the update tests that find, end, close and start processes and copy or read test
 * files. ForEachProcess takes a process snapshot and pairs each id with its full image path.
 * ProcessesOf and EndProcessesIn match those paths against a file or a folder. Images that cannot
 * be queried come through as empty strings, so they never match.
 */
#include "update_e2e_support_win.h"

#include <tlhelp32.h>

#include <sstream>

namespace pd::e2e {

namespace {

// Gives "" when the process cannot be opened or queried. On success, size holds the number of
// characters written, without the terminator.
std::string ImageOf(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) return "";
    char image[MAX_PATH * 2] = {};
    DWORD size = sizeof image;
    const BOOL ok = QueryFullProcessImageNameA(process, 0, image, &size);
    CloseHandle(process);
    return ok ? std::string(image, size) : "";
}

template <typename Visit>
void ForEachProcess(Visit visit) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        // Every snapshot entry is visited, even ones whose image is "". If the snapshot fails,
        // nothing is visited.
        visit(entry.th32ProcessID, ImageOf(entry.th32ProcessID));
    }
    CloseHandle(snapshot);
}

}  // namespace

void MakeSampleApp(const std::string& folder, int32_t version) {
    WriteFileBytes(folder + "\\app.exe", ReadWholeFile(kSampleAppExe));
    WriteFileBytes(folder + "\\version.txt", std::to_string(version));
}

std::vector<DWORD> ProcessesOf(const std::string& path) {
    std::vector<DWORD> ids;
    ForEachProcess([&](DWORD id, const std::string& image) {
        // The comparison ignores case. The empty check keeps processes with an unknown image from
        // matching an empty path.
        if (!image.empty() && lstrcmpiA(image.c_str(), path.c_str()) == 0) ids.push_back(id);
    });
    return ids;
}

void EndProcessesIn(const std::string& folder) {
    // The trailing backslash keeps folder "C:\a" from matching images under "C:\ab".
    const std::string prefix = folder + "\\";
    ForEachProcess([&](DWORD id, const std::string& image) {
        // The image must be longer than the prefix, and only the prefix is compared, ignoring
        // case.
        if (image.size() <= prefix.size() ||
            CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, image.c_str(),
                           static_cast<int>(prefix.size()), prefix.c_str(),
                           static_cast<int>(prefix.size())) != CSTR_EQUAL) {
            return;
        }
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process == nullptr) return;
        TerminateProcess(process, 1);
        // Waits up to 5 s for the process to end, so callers can then touch its files.
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    });
}

// A window callback must be a CALLBACK function: on x86 a lambda converts only
// to a cdecl pointer.
BOOL CALLBACK CloseWindowOfProcess(HWND window, LPARAM id) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(id)) PostMessageA(window, WM_CLOSE, 0, 0);
    // Returning TRUE keeps the enumeration going, so every window of the process gets WM_CLOSE.
    return TRUE;
}

void CloseWindowsOf(DWORD processId) {
    EnumWindows(&CloseWindowOfProcess, static_cast<LPARAM>(processId));
}

bool StartDetached(const std::string& exe, const std::string& arguments) {
    // Quoting the exe keeps a path with spaces whole. CreateProcessA needs a writable command
    // line, hence a non-const string.
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const std::string folder = exe.substr(0, exe.find_last_of('\\'));
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return false;
    }
    // Both handles are closed at once, so the child runs with no handle kept here.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool CopyTree(const std::string& from, const std::string& to) {
    // Its result is ignored, so an existing target folder is fine.
    CreateDirectoryA(to.c_str(), nullptr);
    for (const std::string& name : FilesBelow(from)) {
        // Creates each parent in turn: "a\b\c.txt" makes to\a, then to\a\b.
        for (size_t slash = name.find('\\'); slash != std::string::npos;
             slash = name.find('\\', slash + 1)) {
            CreateDirectoryA((to + "\\" + name.substr(0, slash)).c_str(), nullptr);
        }
        // Stops at the first failed copy. FALSE lets existing files be overwritten.
        if (!CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(path));
    for (std::string line; std::getline(text, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace pd::e2e
