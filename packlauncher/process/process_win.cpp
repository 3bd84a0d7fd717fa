#include "packlauncher/process/process_win.h"

#include "packlauncher/process/process_analizer.h"
#include "packlauncher/process/process_listing_win.h"
#include "packlauncher/process/process_viewer_win.h"
#include "packlauncher/process/wait_win.h"

namespace pd {

namespace {

constexpr WPARAM kShutdownWParam = 15;
constexpr LPARAM kShutdownLParam = 255;
constexpr uint32_t kPollMs = 100;
constexpr uint32_t kDefaultRunningWaitMs = 1000;

WindowsVersion ReadWindowsVersion() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    WindowsVersion version;
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)
#endif
    if (GetVersionExA(&info)) {
        version.ntFamily = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
    }
    return version;
}

ProcessMethods Methods() { return ChooseProcessMethods(CurrentWindowsVersion()); }

}  // namespace

const WindowsVersion& CurrentWindowsVersion() {
    static const WindowsVersion version = ReadWindowsVersion();
    return version;
}

uint32_t ProcessIdOfFile(const std::string& path) {
    return ProcessIdOfFileBy(Methods().lookup, path);
}

bool IsFileRunning(const std::string& path) {
    return RunningProcessIdBy(Methods().running, path) != 0;
}

HWND MainWindowOfProcess(uint32_t processId) {
    if (processId == 0) return nullptr;
    TProcessData data;
    data.processId = processId;
    if (!FillProcessData(data)) return nullptr;
    TAnalizer analizer;
    for (const TProcessWindow& row : data.windows) {
        HWND window = reinterpret_cast<HWND>(row.handle);
        const TAnalizer::Window candidate{row.handle,
                                          reinterpret_cast<uint64_t>(RootOwnerOf(window)),
                                          !row.title.empty(), row.visible};
        if (!analizer.Add(candidate)) break;
    }
    return reinterpret_cast<HWND>(analizer.BestWindow());
}

HWND MainWindowOfFile(const std::string& path) {
    return MainWindowOfProcess(ProcessIdOfFile(path));
}

bool PostProcessMessage(const std::string& path, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = MainWindowOfFile(path);
    if (window == nullptr) return false;
    return PostMessageA(window, message, wParam, lParam) != FALSE;
}

bool CloseProcessWindow(const std::string& path, uint32_t waitMs) {
    const bool posted = PostProcessMessage(path, WM_CLOSE, kShutdownWParam, kShutdownLParam);
    if (waitMs > 0) WaitWhileRunning(path, waitMs);
    return posted;
}

bool QuitProcessWindow(const std::string& path) {
    return PostProcessMessage(path, WM_QUIT, kShutdownWParam, kShutdownLParam);
}

bool TerminateFileProcess(const std::string& path) {
    const uint32_t processId = ProcessIdOfFile(path);
    if (processId == 0) return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (process == nullptr) return false;
    const bool terminated = TerminateProcess(process, 0) != FALSE;
    CloseHandle(process);
    return terminated;
}

bool WaitWhileRunning(const std::string& path, uint32_t ms) {
    const uint32_t limit = ms == 0 ? kDefaultRunningWaitMs : ms;
    const ULONGLONG start = GetTickCount64();
    while (IsFileRunning(path)) {
        if (GetTickCount64() - start >= limit) return false;
        Wait(kPollMs);
    }
    return true;
}

void WaitWhileWindowClass(const std::string& className) {
    while (FindWindowA(className.c_str(), nullptr) != nullptr) {
        Wait(kPollMs);
    }
}

}  // namespace pd
