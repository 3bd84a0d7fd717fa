#include "packlauncher/process/process_viewer_win.h"

#include <psapi.h>

#include <map>

#include "packlauncher/support/handle_win.h"

namespace pd {

namespace {

struct Enumeration {
    TProcessData* data;
    std::map<uint32_t, std::string> executables;  // one lookup per process
};

std::string TextOf(HWND window, bool title) {
    char buffer[512] = {};
    const int length = title ? GetWindowTextA(window, buffer, sizeof(buffer))
                             : GetClassNameA(window, buffer, sizeof(buffer));
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

BOOL CALLBACK RecordWindow(HWND window, LPARAM param) {
    Enumeration& run = *reinterpret_cast<Enumeration*>(param);
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    auto known = run.executables.find(processId);
    if (known == run.executables.end()) {
        known = run.executables.emplace(processId, ExecutableOfProcess(processId)).first;
    }
    const bool visible = IsWindowVisible(window) != FALSE;
    if (!run.data->Keeps(processId, known->second, visible)) return TRUE;

    TProcessWindow row;
    row.processId = processId;
    row.executable = known->second;
    row.windowClass = TextOf(window, false);
    row.handle = reinterpret_cast<uint64_t>(window);
    row.threadId = threadId;
    row.title = TextOf(window, true);
    row.visible = visible;
    run.data->windows.push_back(std::move(row));
    return TRUE;
}

}  // namespace

std::string ExecutableOfProcess(uint32_t processId) {
    // The limited right suffices on newer systems; older ones need the full one.
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.IsOpen()) {
        process.Reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    }
    if (!process.IsOpen()) return {};
    char path[MAX_PATH] = {};
    // Bound by name: systems before Vista lack it.
    using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
    static const auto queryImageName = reinterpret_cast<QueryImageName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA")));
    DWORD size = MAX_PATH;
    if (queryImageName != nullptr && queryImageName(process.Get(), 0, path, &size)) {
        return std::string(path, size);
    }
    const DWORD length = GetModuleFileNameExA(process.Get(), nullptr, path, MAX_PATH);
    return std::string(path, length);
}

bool FillProcessData(TProcessData& data) {
    data.windows.clear();
    Enumeration run{&data, {}};
    return EnumWindows(RecordWindow, reinterpret_cast<LPARAM>(&run)) != FALSE;
}

HWND RootOwnerOf(HWND window) {
    HWND root = window;
    // A bound guards against an owner cycle.
    for (int steps = 0; steps < 1000; ++steps) {
        HWND owner = GetWindow(root, GW_OWNER);
        if (owner == nullptr) break;
        root = owner;
    }
    return root;
}

}  // namespace pd
