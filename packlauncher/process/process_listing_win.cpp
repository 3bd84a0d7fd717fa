/*
 * Lists running processes in three ways: the process-status interface (EnumProcesses and module
 * names), a tool-help snapshot, and the owners of top-level windows from the process viewer; it
 * also runs the system listing tool. Each listing becomes a list of ProcessEntry records.
 * ShortFormOfPath adds the 8.3 forms that let entries match by short name. The two public lookups
 * switch on a method chosen elsewhere and hand the lists to the first-match or last-match helpers.
 */
#include "packlauncher/process/process_listing_win.h"

#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <tlhelp32.h>

#include "packlauncher/process/exec_pipe_win.h"
#include "packlauncher/process/process_viewer_win.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/system_folder_win.h"

namespace pd {

namespace {

// A listed name only has a short form when it is a path the system can resolve.
std::string ShortFormOfListedName(const std::string& name) {
    // For example, a bare "app.exe" gives an empty short form, while "C:\Tools\app.exe" is passed
    // on.
    if (name.find_first_of("\\/") == std::string::npos) return {};
    return ShortFormOfPath(name);
}

std::vector<DWORD> ProcessIds() {
    // The list is complete once the buffer is not full; it grows by 1024 bytes.
    std::vector<DWORD> ids;
    // Starts at 1024 bytes (256 ids), then tries 2048, 3072 and so on. A failing call yields an
    // empty list, so no process is found.
    for (size_t bytes = 1024;; bytes += 1024) {
        ids.assign(bytes / sizeof(DWORD), 0);
        DWORD used = 0;
        if (!EnumProcesses(ids.data(), static_cast<DWORD>(bytes), &used)) return {};
        if (used < bytes) {
            // used counts bytes; dividing gives the number of ids filled in.
            ids.resize(used / sizeof(DWORD));
            return ids;
        }
    }
}

std::string FirstModuleName(HANDLE process, ModuleName naming) {
    HMODULE module = nullptr;
    DWORD needed = 0;
    // One module slot is enough, since only the first module is named.
    if (!EnumProcessModules(process, &module, sizeof(module), &needed) || module == nullptr) {
        return {};
    }
    char name[MAX_PATH] = {};
    const DWORD length = naming == ModuleName::FullPath
                             ? GetModuleFileNameExA(process, module, name, MAX_PATH)
                             : GetModuleBaseNameA(process, module, name, MAX_PATH);
    // A failed name call gives length 0, so the name is empty and ListProcessStatus skips the
    // process.
    return std::string(name, length);
}

uint32_t ToolHelpProcessId(const std::string& path, bool acceptFileName) {
    const std::vector<ProcessEntry> entries = ListToolHelp();
    // The full path is tried first (last match in snapshot order). The file-name fallback runs
    // only when acceptFileName is set, and its loop keeps overwriting, so the last name match wins
    // there too.
    const uint32_t byPath = LastMatchingProcess(entries, WantedPath(path));
    if (byPath != 0 || !acceptFileName) return byPath;
    const std::string wantedName = FileNameOfPath(path);
    uint32_t byName = 0;
    for (const ProcessEntry& entry : entries) {
        if (SameTextIgnoringCase(FileNameOfPath(entry.name), wantedName)) byName = entry.processId;
    }
    return byName;
}

// Without an answer from the listing tool (Wine's prints nothing; a locked-down
// system may lack it), the tool-help snapshot stands in with the same rule: the
// first process whose file name equals the wanted one.
uint32_t TasklistProcessId(const std::string& path) {
    const std::string fileName = FileNameOfPath(path);
    const TasklistAnswer answer = AskTasklist(fileName);
    // When the tool answered, its id is returned as it is, found or not.
    if (answer.listed) return answer.processId;
    std::vector<ProcessEntry> entries = ListToolHelp();
    for (ProcessEntry& entry : entries) {
        // Names are cut to file names and short names are cleared, so only the exact file name
        // matches, as with the tool.
        entry.name = FileNameOfPath(entry.name);
        entry.shortName.clear();
    }
    return FirstMatchingProcess(entries, WantedFile{fileName, {}});
}

}  // namespace

std::string ShortFormOfPath(const std::string& path) {
    if (path.empty()) return {};
    char buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small; that counts as no short form.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::string(buffer, length);
}

WantedFile WantedPath(const std::string& path) { return WantedFile{path, ShortFormOfPath(path)}; }

WantedFile WantedFileName(const std::string& path) {
    const std::string shortForm = ShortFormOfPath(path);
    // The short form is cut to its file name as well, so it compares with file-name listings.
    return WantedFile{FileNameOfPath(path), shortForm.empty() ? "" : FileNameOfPath(shortForm)};
}

TasklistAnswer AskTasklist(const std::string& fileName, const std::string& tool) {
    CaptureResult result;
    // An empty program path means no tool, so no answer.
    const std::string program = tool.empty() ? SystemFolderPath("tasklist.exe") : tool;
    if (program.empty()) return {};
    // The return value is ignored: output is parsed whatever the exit code, and only a start
    // failure (errorText set) gives no answer.
    RunAndCapture(program, "/FO csv", SW_HIDE, nullptr, 0, result);
    if (!result.errorText.empty()) return {};
    return ProcessIdFromTasklistCsv(result.output, fileName);
}

std::vector<ProcessEntry> ListProcessStatus(ModuleName naming) {
    std::vector<ProcessEntry> entries;
    for (DWORD id : ProcessIds()) {
        // Processes that refuse this access are left out.
        KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
        if (!process.IsOpen()) continue;
        ProcessEntry entry;
        entry.processId = id;
        entry.name = FirstModuleName(process.Get(), naming);
        if (entry.name.empty()) continue;
        // The short form always comes from the full path, even for base-name lists, where it is
        // then cut to its file name.
        const std::string shortPath =
            ShortFormOfPath(FirstModuleName(process.Get(), ModuleName::FullPath));
        if (!shortPath.empty()) {
            entry.shortName =
                naming == ModuleName::FullPath ? shortPath : FileNameOfPath(shortPath);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ProcessEntry> ListToolHelp() {
    std::vector<ProcessEntry> entries;
    FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsOpen()) return entries;
    PROCESSENTRY32 process = {};
    process.dwSize = sizeof(process);
    // dwSize must be set before Process32First.
    for (BOOL more = Process32First(snapshot.Get(), &process); more;
         more = Process32Next(snapshot.Get(), &process)) {
        ProcessEntry entry;
        entry.processId = process.th32ProcessID;
        entry.name = process.szExeFile;
        entry.shortName = ShortFormOfListedName(entry.name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<ProcessEntry> ListWindowOwners() {
    TProcessData data;
    FillProcessData(data);
    std::vector<ProcessEntry> entries;
    for (const TProcessWindow& window : data.windows) {
        // Windows whose executable is unknown are skipped.
        if (window.executable.empty()) continue;
        const std::string shortPath = ShortFormOfPath(window.executable);
        entries.push_back(ProcessEntry{window.processId, FileNameOfPath(window.executable),
                                       shortPath.empty() ? "" : FileNameOfPath(shortPath)});
    }
    return entries;
}

uint32_t ProcessIdOfFileBy(ProcessLookup method, const std::string& path) {
    switch (method) {
        case ProcessLookup::Tasklist:
            return TasklistProcessId(path);
        case ProcessLookup::ProcessStatusPaths:
            // From the last id to the first: the last match in list order.
            return LastMatchingProcess(ListProcessStatus(ModuleName::FullPath), WantedPath(path));
        case ProcessLookup::ToolHelp:
            // By path only: no file-name fallback.
            return ToolHelpProcessId(path, false);
    }
    // Reached only for a value outside the enum.
    return 0;
}

uint32_t RunningProcessIdBy(RunningCheck method, const std::string& path) {
    switch (method) {
        case RunningCheck::WindowRecords:
            return FirstMatchingProcess(ListWindowOwners(), WantedFileName(path));
        case RunningCheck::ProcessStatusBaseNames:
            return FirstMatchingProcess(ListProcessStatus(ModuleName::BaseName),
                                        WantedFileName(path));
        case RunningCheck::ToolHelp:
            return ToolHelpProcessId(path, true);
    }
    return 0;
}

}  // namespace pd
