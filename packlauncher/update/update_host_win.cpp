#include "packlauncher/update/update_host_win.h"

#include <windows.h>

// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http.h"
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar_win.h"
#include "packlauncher/msgbox/stub_inform_dlg_win.h"
#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/msgbox/zy_msg_box_win.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/package/token_scramble.h"
#include "packlauncher/process/process_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/settings/utils_win.h"
#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/process/start_hidden_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/file_size_win.h"
#include "packlauncher/support/held_files_win.h"
#include "packlauncher/support/local_time_win.h"
#include "packlauncher/support/install_id.h"
#include "packlauncher/support/progress_modes.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/trace/agent_log_win.h"
#include "packlauncher/support/path_names.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

// Days from 1 January 1601 (the file-time epoch) to 30 December 1899.
constexpr int64_t kFileTimeToStubDays = 109205;
constexpr int64_t kTicksPerSecond = 10000000;

// The full path in one spelling (long names, "\" separators), for comparing.
std::string CanonicalPath(const std::string& path) {
    char full[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string result = (length > 0 && length < sizeof full) ? std::string(full, length) : path;
    char longName[MAX_PATH * 2] = {};
    length = GetLongPathNameA(result.c_str(), longName, sizeof longName);
    if (length > 0 && length < sizeof longName) result.assign(longName, length);
    return result;
}

// The image file of a process, "" when it cannot be read.
std::string ProcessImage(HANDLE process) {
    char image[MAX_PATH * 2] = {};
    DWORD size = sizeof image;
    if (!QueryFullProcessImageNameA(process, 0, image, &size)) return "";
    return std::string(image, size);
}

// The ids of the processes whose image is exactly the file at `path` (its
// full path, long names, case ignored): a program of the same name in another
// folder is neither closed, nor waited for, nor counted as running.
std::vector<DWORD> ProcessesOfFile(const std::string& path) {
    std::vector<DWORD> ids;
    const std::string wanted = CanonicalPath(path);
    const std::string wantedName = FileNameOf(wanted);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (!SUB::SameText(FileNameOf(entry.szExeFile), wantedName)) continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        const std::string image = ProcessImage(process);
        CloseHandle(process);
        if (!image.empty() && SUB::SameText(CanonicalPath(image), wanted)) {
            ids.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return ids;
}

// The shutdown request's parameters (as the process utilities send them).
constexpr WPARAM kShutdownWParam = 15;
constexpr LPARAM kShutdownLParam = 255;
constexpr uint32_t kRunningPollMs = 100;

void PostToProgram(const std::string& path, UINT message) {
    for (DWORD id : ProcessesOfFile(path)) {
        HWND window = MainWindowOfProcess(id);
        if (window != nullptr) PostMessageA(window, message, kShutdownWParam, kShutdownLParam);
    }
}

// A transfer cut short leaves its partial file beside the target: it is
// never resumed, so it goes.
void RemovePartialFiles(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = FileNameOf(target);
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((target + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (IsPartialFileOf(name, found.cFileName)) {
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

void NotifyListener(const StubState& state, int32_t code, intptr_t value) {
    if (state.listenerWnd == 0 || state.listenerMsg == 0) return;
    PostMessageA(reinterpret_cast<HWND>(state.listenerWnd), state.listenerMsg,
                 static_cast<WPARAM>(code), static_cast<LPARAM>(value));
}

Win32UpdateHost::Win32UpdateHost(AgentContext& context)
    : context_(context),
      original_([&run = context.run] { return run.ownPackage.InfoFileName(); }) {}

int32_t Win32UpdateHost::OriginalCharset() { return static_cast<int32_t>(original_.CharSet()); }

uintptr_t Win32UpdateHost::AgentOwner() const { return OwnerCodeOf(context_.run.window.main); }

void Win32UpdateHost::Trace(const std::string& line) { TraceLine(line); }
void Win32UpdateHost::AgentLog(const std::string& line) { pd::AgentLog(line); }

bool Win32UpdateHost::DeveloperDiagnostics() {
    char value[16] = {};
    const DWORD length = GetEnvironmentVariableA("DVX", value, sizeof value);
    return length > 0 && length < sizeof value && std::string(value, length) == "964";
}

int64_t Win32UpdateHost::NowStubSeconds() {
    SYSTEMTIME local = {};
    GetLocalTime(&local);
    FILETIME time = {};
    SystemTimeToFileTime(&local, &time);
    const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) |
                          static_cast<int64_t>(time.dwLowDateTime);
    return (ticks + kTicksPerSecond / 2) / kTicksPerSecond - kFileTimeToStubDays * 86400;
}

int64_t Win32UpdateHost::NowUtcSeconds() {
    FILETIME time = {};
    GetSystemTimeAsFileTime(&time);
    const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) |
                          static_cast<int64_t>(time.dwLowDateTime);
    constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
    return ticks / kTicksPerSecond - kUnixEpochSeconds;
}

std::string Win32UpdateHost::NewInstallId() { return pd::NewInstallId(); }

std::string Win32UpdateHost::NowText() {
    const LocalTime local = LocalTimeNow();
    char time[16] = {};
    wsprintfA(time, " %02u:%02u:%02u", local.hour, local.minute, local.second);
    return TestModeDateText(local.year, local.month, local.day) + time;
}

uint32_t Win32UpdateHost::TickMs() { return GetTickCount(); }
void Win32UpdateHost::Wait(uint32_t ms) { pd::Wait(ms); }

TestModeValues Win32UpdateHost::ReadTestModeValues() {
    TestModeValues values;
    const std::string key(kTestModeKey);
    values.testMode = ReadRegString(key, "TestMode", "0");
    values.testModeDate = ReadRegString(key, "TestModeDate", "");
    values.testModeUrl = ReadRegString(key, "TestModeURL", "");
    const LocalTime local = LocalTimeNow();
    values.today = TestModeDateText(local.year, local.month, local.day);
    return values;
}

std::string Win32UpdateHost::AgentFolder() { return FolderOf(context_.run.exePath); }
std::string Win32UpdateHost::AgentName() { return context_.agentName; }
std::string Win32UpdateHost::PackageDownloadBase() {
    return SUB::Item(context_.run.ownPackage.HeaderString(2), 0);
}
std::string Win32UpdateHost::InfoFileName() { return context_.run.ownPackage.InfoFileName(); }
std::string Win32UpdateHost::PackageToken() { return context_.run.ownPackage.Token(); }

const TGFileInfo& Win32UpdateHost::DescriptionOf(const std::string& path) {
    if (describedPath_ != path) {
        LoadPackageFile(path, described_);
        describedPath_ = path;
    }
    return described_;
}

std::string Win32UpdateHost::PackageFileToken(const std::string& path) {
    const TGFileInfo& info = DescriptionOf(path);
    if (!info.Trailer().HasMagic()) return "";
    return info.Token();
}

std::string Win32UpdateHost::PackageFileKeys(const std::string& path) {
    const TGFileInfo& info = DescriptionOf(path);
    if (!info.Trailer().HasMagic()) return "";
    return info.UpdateKeyElement();
}

bool Win32UpdateHost::PackageFileHasVolumes(const std::string& path) {
    const TGFileInfo& info = DescriptionOf(path);
    return info.MoreVolumesFlag() || info.SpanCdFlag();
}

std::string Win32UpdateHost::UnscrambleToken(const std::string& scrambled) {
    return TokenUnscramble(scrambled);
}

void Win32UpdateHost::Notify(int32_t code, int32_t value) { NotifyListener(context_.state, code, value); }
void Win32UpdateHost::ShowAgentWindow(bool show) { ShowMainWindow(context_.run, show); }
void Win32UpdateHost::SetStatusText(const std::string& text) {
    pd::SetStatusText(context_.run, text);
}
void Win32UpdateHost::ProgressReset(int32_t steps) {
    StubProgress(context_.run.window, kProgressReset, steps);
}
void Win32UpdateHost::ProgressStep() {
    StubProgress(context_.run.window, kProgressStep, 0);
}

void Win32UpdateHost::SetMsgBoxFontFromOriginal() {
    SetMsgBoxFont(original_.FontName(), static_cast<int32_t>(original_.FontSize()),
                  OriginalCharset());
}

void Win32UpdateHost::PostQuit() { PostQuitMessage(0); }

void Win32UpdateHost::PostDestroy() {
    const HWND main = context_.run.window.main;
    if (main != nullptr) PostMessageA(main, WM_DESTROY, 0, 0);
}

bool Win32UpdateHost::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32UpdateHost::ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        content.append(buffer, read);
    }
    CloseHandle(file);
    return ok;
}

// The content goes to a temporary file beside the target first, which then
// replaces the target whole: a reader never sees half a file.
bool Win32UpdateHost::WriteFileReplacing(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".~" + std::to_string(GetCurrentProcessId());
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool complete =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!complete || !MoveFileExA(temporary.c_str(), path.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool Win32UpdateHost::WriteAndHoldFile(const std::string& path, const std::string& content) {
    if (path == describedPath_) describedPath_.clear();
    return pd::WriteAndHoldFile(path, content);
}

// Others may read a held file (the engine) but neither write, rename nor
// delete it; the hash, the package description and the unpacker read it
// through the holding handle.
// A file held anew may be another file than the one described last; a
// released one may change.
bool Win32UpdateHost::HoldFile(const std::string& path) {
    if (path == describedPath_) describedPath_.clear();
    return pd::HoldFile(path);
}

void Win32UpdateHost::ReleaseFile(const std::string& path) {
    if (path == describedPath_) describedPath_.clear();
    ReleaseHeldFile(path);
}

void Win32UpdateHost::RemoveFile(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

int64_t Win32UpdateHost::FileSize(const std::string& path) { return FileSizeOf(path); }

bool Win32UpdateHost::IsInternetConnected() { return pd::IsInternetConnected(); }
bool Win32UpdateHost::CheckInternetConnection(std::string* reason) {
    return pd::CheckInternetConnection(reason);
}
void Win32UpdateHost::SetAbortRequested(bool requested) {
    context_.run.abortRequested = requested;
    pd::SetAbortRequested(requested);
}
bool Win32UpdateHost::AbortRequested() { return pd::GetAbortRequested(); }

std::string Win32UpdateHost::HttpDownload(const std::string& url, const std::string& target,
                                          std::string* content, bool ownedByAgentWindow,
                                          const DownloadOptions& options) {
    TProgBar& bar = StubProgBar(&StubProgressCallback, &context_.run.window);
    const std::string error =
        HTTP_DownloadFile_Incremental(ownedByAgentWindow ? context_.run.window.main : nullptr, url,
                                      target, "", "", &bar, content, options);
    if (!target.empty() && !FileExists(target)) RemovePartialFiles(target);
    return error;
}

// The agent's download folder "~download" beside the agent: made owner-only
// (the user, SYSTEM and Administrators) at its creation. One that exists
// already was made so by an agent of this folder: whoever could have made it
// otherwise can write the agent's own folder, and so replace the agent itself.
// A partial file is named by the signed hash of the package it becomes, so
// the bytes of one package never continue another's; the whole file is
// checked against that hash once complete.
std::string Win32UpdateHost::PartialPackageFile(const std::string& sha256Hex) {
    return PartialFileIn(AgentFolder() + "\\~download", sha256Hex);
}

std::string Win32UpdateHost::PartialDeltaFile(const std::string& sha256Hex) {
    const std::string downloads = AgentFolder() + "\\~download";
    DWORD attributes = GetFileAttributesA(downloads.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && CreatePrivateFolder(downloads)) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return "";
    }
    return PartialFileIn(downloads + "\\deltas", sha256Hex);
}

std::string Win32UpdateHost::PartialFileIn(const std::string& folder,
                                           const std::string& sha256Hex) {
    if (sha256Hex.size() != 64 ||
        sha256Hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return "";
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreatePrivateFolder(folder)) return "";
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
               (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return "";  // a file or a link in its place: no partial files there
    }
    const std::string name = SUB::Lower(sha256Hex) + ".part";
    const std::string keep[] = {name, ResumeStateFileOf(name)};
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string entry = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            if (SUB::SameText(entry, keep[0]) || SUB::SameText(entry, keep[1])) continue;
            DeleteFileA((folder + "\\" + entry).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return folder + "\\" + name;
}

int64_t Win32UpdateHost::HttpGetFileSize(const std::string& url) { return HTTP_GetFileSize(url); }

std::string Win32UpdateHost::DescribeHttpErrorPage(const std::string& file,
                                                   const std::string& content,
                                                   const std::string& url,
                                                   const std::string& fallback) {
    return pd::DescribeHttpErrorPage(file, content, url, false, fallback);
}

// Quiet: the run is (the stub's /hide), or this agent was started with /hide.
bool Win32UpdateHost::Quiet() { return context_.run.quiet || HasSwitch("/hide"); }

void Win32UpdateHost::ErrorBox(const std::string& text) {
    pd::ErrorBox(AgentOwner(), text, original_.Error(), OriginalCharset(), original_.BtnText());
}

void Win32UpdateHost::WarningBox(const std::string& text) {
    pd::WarningBox(AgentOwner(), text, original_.Attention(), 0, OriginalCharset(),
                   original_.BtnText());
}

bool Win32UpdateHost::AskYesNo(const std::string& text) {
    return pd::AskYesNo(AgentOwner(), text, original_.Confirm(), 0, OriginalCharset(),
                        original_.BtnText());
}

bool Win32UpdateHost::ShowInform(const std::string& title, const std::string& button, int32_t width,
                                 int32_t height, const std::string& link,
                                 const std::string& message) {
    const int32_t charset = OriginalCharset();
    return ShowInformDlg(context_.run.window.main, title, button, charset,
                         static_cast<int32_t>(original_.FontSize()), original_.FontName(),
                         charset == 177 || charset == 178, width, height, link, message);
}

std::string Win32UpdateHost::ExpandFolders(const std::string& text, const std::string& targetDir,
                                           const std::string& sharedDir,
                                           const std::string& auxiliaryDir) {
    if (context_.expandFolders == nullptr) return text;
    return context_.expandFolders(text, targetDir, sharedDir, auxiliaryDir);
}

bool Win32UpdateHost::IsFileRunning(const std::string& path) {
    return !ProcessesOfFile(path).empty();
}

void Win32UpdateHost::CloseProcessWindow(const std::string& path) { PostToProgram(path, WM_CLOSE); }

void Win32UpdateHost::QuitProcessWindow(const std::string& path) { PostToProgram(path, WM_QUIT); }

void Win32UpdateHost::TerminateFileProcess(const std::string& path) {
    for (DWORD id : ProcessesOfFile(path)) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
        if (process == nullptr) continue;
        TerminateProcess(process, 0);
        CloseHandle(process);
    }
}

// Checks every 100 ms (pumping messages) for at most `ms` milliseconds.
bool Win32UpdateHost::WaitWhileRunning(const std::string& path, uint32_t ms) {
    const ULONGLONG start = GetTickCount64();
    while (IsFileRunning(path)) {
        if (GetTickCount64() - start >= ms) return false;
        pd::Wait(kRunningPollMs);
    }
    return true;
}

// The program is named to the system apart from its command line, so a path
// with spaces cannot start another program.
bool Win32UpdateHost::StartProgram(const std::string& path) {
    std::string commandLine = "\"" + path + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    const std::string folder = FolderOf(path);
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        TraceLine(" StartProgram failed: " + path);
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool Win32UpdateHost::StartHidden(const std::string& exe, const std::string& arguments) {
    return pd::StartHidden(exe, SUB::Trim(arguments));
}

bool Win32UpdateHost::RunSetupEngine(const std::string& package, bool foreground,
                                     const std::string& extraParams,
                                     const ShortcutRemoval& shortcuts,
                                     const std::string& keepBaseAs) {
    const std::string folder = GetSetupTempDir();
    CreateDirectoryA(folder.c_str(), nullptr);  // gone after an earlier update of this run
    const bool confirmed =
        pd::RunSetupEngine(context_.run, folder, package, context_.agentName, foreground,
                           extraParams, &DescriptionOf(package), shortcuts);
    // The unpacked set, as the next delta's base (its files are checked
    // against the delta's hashes whenever they are used).
    if (confirmed && !keepBaseAs.empty()) KeepBase(folder, keepBaseAs);
    DeleteSetupTempDirIfMade();
    return confirmed;
}

}  // namespace pd
