#include "e2e_support_win.h"

#include <fstream>
#include <sstream>

namespace e2e {

std::string BinDir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

Process::~Process() { Kill(); }

bool Process::Start(const std::string& exe, const std::string& arguments,
                    const std::map<std::string, std::string>& env) {
    // The child inherits our environment: set its variables around the start.
    std::map<std::string, std::optional<std::string>> previous;
    for (const auto& [name, value] : env) {
        char buffer[32768];
        const DWORD length = GetEnvironmentVariableA(name.c_str(), buffer, sizeof buffer);
        previous[name] = length > 0 && length < sizeof buffer ? std::optional<std::string>(buffer)
                                                               : std::nullopt;
        SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
    }
    const std::string path = BinDir() + exe;
    std::string commandLine = "\"" + path + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                        0, nullptr, nullptr, &startup, &info);
    for (const auto& [name, value] : previous) {
        SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
    }
    if (!started) return false;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    return true;
}

std::optional<DWORD> Process::WaitExit(DWORD timeoutMs) {
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void Process::Kill() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    process_ = nullptr;
}

namespace {

struct FindRequest {
    const std::string* title;
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
    auto* request = reinterpret_cast<FindRequest*>(param);
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    if (*request->title != text) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (request->pid != 0 && pid != request->pid) return TRUE;
    request->found = window;
    return FALSE;
}

BOOL CALLBACK CollectLongestStatic(HWND child, LPARAM param) {
    auto* longest = reinterpret_cast<std::string*>(param);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0) return TRUE;
    char text[4096] = {};
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    if (std::string(text).size() > longest->size()) *longest = text;
    return TRUE;
}

}  // namespace

HWND WaitForWindow(const std::string& title, DWORD timeoutMs, DWORD pid) {
    const DWORD start = GetTickCount();
    for (;;) {
        FindRequest request{&title, pid, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&request));
        if (request.found) return request.found;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

bool WaitVisible(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(window)) {
        if (!IsWindow(window) || GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

bool WaitWindowGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

std::string MessageBoxText(HWND box) {
    std::string longest;
    EnumChildWindows(box, CollectLongestStatic, reinterpret_cast<LPARAM>(&longest));
    return longest;
}

void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    } else {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
}

std::string ControlText(HWND dialog, int id) {
    char text[4096] = {};
    SendDlgItemMessageA(dialog, id, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

void DeleteCurrentUserKey(const std::string& path) {
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

std::optional<uint32_t> ReadCurrentUserDword(const std::string& keyPath, const std::string& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const LONG result =
        RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

std::vector<std::pair<std::string, std::string>> ReadIniSection(const std::string& path,
                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(ReadWholeFile(path));
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) continue;
        entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

std::string TempFileName(const std::string& prefix) {
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    static int counter = 0;
    return std::string(dir) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++counter) + ".tmp";
}

}  // namespace e2e
