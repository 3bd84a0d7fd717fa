#include "install_e2e_support_win.h"

#include <tlhelp32.h>

#include <algorithm>
#include <fstream>

namespace pd::e2e {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void MakeFolders(const std::string& folder) {
    if (folder.empty() || GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    MakeFolders(FolderOf(folder));
    CreateDirectoryA(folder.c_str(), nullptr);
}

std::string WindowText(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

void CollectFiles(const std::string& root, const std::string& relative,
                  std::vector<std::string>& out) {
    WIN32_FIND_DATAA found = {};
    const std::string folder = relative.empty() ? root : root + "\\" + relative;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string child = relative.empty() ? name : relative + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CollectFiles(root, child, out);
        } else {
            out.push_back(child);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

bool WriteFileBytes(const std::string& path, const std::string& content) {
    MakeFolders(FolderOf(path));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

void MakeSampleProgram(const std::string& folder) {
    WriteFileBytes(folder + "\\viewer.exe", ReadWholeFile(kSetupEngineExe).substr(0, 40000));
    WriteFileBytes(folder + "\\docs\\readme.txt",
                   "Sample Viewer\r\nInstalled by the end-to-end tests.\r\n");
    std::string table;
    uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        // Half text-like, half noise: some blocks compress, some do not.
        table.push_back(i < 150000 ? static_cast<char>('a' + (i / 7) % 26)
                                   : static_cast<char>(state >> 24));
    }
    WriteFileBytes(folder + "\\data\\table.bin", table);
}

bool RunPackbuilder(const std::string& arguments, std::string* log) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    const std::string logPath =
        UserTempFolder() + "\\pd_packbuilder_" + std::to_string(GetCurrentProcessId()) + ".log";
    HANDLE output = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + std::string(kPackbuilderExe) + "\" " + arguments;
    const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process) != FALSE;
    DWORD code = 99;
    if (started) {
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(output);
    if (log != nullptr) *log = ReadWholeFile(logPath);
    DeleteFileA(logPath.c_str());
    return started && code == 0;
}

std::string SamplePackageArguments(const std::string& out, const std::string& programFolder,
                                   const std::string& token) {
    return "build --out \"" + out + "\" --stub \"" + kPacklauncherExe + "\" --dir \"" +
           programFolder + "\" --engine \"" + kSetupEngineExe +
           "\" --program-name \"Sample Viewer\" --target-dir \"%TEMP%\\Sample Viewer\"" +
           " --info-file sample.info --agent SampleUpdate.exe --install-agent" +
           " --update-base http://127.0.0.1/updates --token " + token;
}

std::vector<std::string> SetupTempFolders() {
    std::vector<std::string> folders;
    const std::string temp = UserTempFolder();
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((temp + "\\SETUP_*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            folders.push_back(temp + "\\" + found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(folders.begin(), folders.end());
    return folders;
}

RunningProcess::RunningProcess(const std::string& exe, const std::string& arguments) {
    std::string commandLine = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
        process_ = {};
    }
}

RunningProcess::~RunningProcess() {
    if (process_.hProcess == nullptr) return;
    if (Running()) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

int64_t RunningProcess::Wait(uint32_t limitMs) {
    if (process_.hProcess == nullptr) return -1;
    if (WaitForSingleObject(process_.hProcess, limitMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    return GetExitCodeProcess(process_.hProcess, &code) ? static_cast<int64_t>(code) : -1;
}

bool RunningProcess::Running() const {
    return process_.hProcess != nullptr &&
           WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

static StubBox DescribeBox(HWND window) {
    StubBox box;
    box.window = window;
    if (window == nullptr) return box;
    box.caption = WindowText(window);
    HWND text = GetDlgItem(window, 100);
    if (text != nullptr) box.text = WindowText(text);
    return box;
}

StubBox WaitForStubBox(uint32_t limitMs) {
    HWND window = nullptr;
    WaitFor(
        [&window] {
            window = FindWindowA("ZyMsgBox", nullptr);
            return window != nullptr && IsWindowVisible(window);
        },
        limitMs);
    return DescribeBox(window);
}

StubBox StubBoxOf(DWORD processId) {
    for (HWND window = FindWindowExA(nullptr, nullptr, "ZyMsgBox", nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, "ZyMsgBox", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return DescribeBox(window);
    }
    return {};
}

bool PressBoxButton(const StubBox& box, const std::string& button) {
    for (HWND child = GetWindow(box.window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Button") != 0) continue;
        std::string caption = WindowText(child);
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        if (lstrcmpiA(caption.c_str(), button.c_str()) != 0) continue;
        PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                     reinterpret_cast<LPARAM>(child));
        return true;
    }
    return false;
}

struct VisibleWindowSearch {
    DWORD processId;
    HWND found;
};

// A named CALLBACK function: on x86 a lambda converts only to a cdecl pointer,
// and EnumWindows calls __stdcall.
static BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<VisibleWindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->found = window;
    return search->found == nullptr;
}

HWND VisibleWindowOf(DWORD processId) {
    VisibleWindowSearch search = {processId, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool HasVisibleWindow(DWORD processId) { return VisibleWindowOf(processId) != nullptr; }

bool ShowedAnythingUntilTheEnd(const RunningProcess& process) {
    bool shown = false;
    WaitFor(
        [&] {
            shown = shown || HasVisibleWindow(process.Id()) ||
                    FindWindowA("ZyMsgBox", nullptr) != nullptr;
            return !process.Running();
        },
        90000);
    return shown;
}

bool ProcessRunning(const std::string& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        found = lstrcmpiA(entry.szExeFile, name.c_str()) == 0;
    }
    CloseHandle(snapshot);
    return found;
}

std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
    char value[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
    return value;
}

std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    CollectFiles(folder, "", files);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace pd::e2e
