#include "tools/setupengine/engine_files_win.h"

#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>

#include "packlauncher/support/handle_win.h"
#include "tools/setupengine/engine_paths.h"

namespace pd::engine {

namespace {

constexpr DWORD kSmallFileMax = 1024 * 1024;

// The system's text for the last error, without its line break.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, sizeof(buffer), nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

bool WriteAll(HANDLE file, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::string& text, std::string& error) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > kSmallFileMax) {
        error = "The setup script " + path + " is missing or unreadable.";
        return false;
    }
    text.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!text.empty() &&
        (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
         read != text.size())) {
        error = "The setup script " + path + " is missing or unreadable.";
        return false;
    }
    return true;
}

std::string InstallFolderSddl(const std::string& folder) {
    char profile[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)) &&
        IsWithinFolder(folder, profile)) {
        return "";
    }
    return kMachineFolderSddl;
}

bool CreateFolderChain(const std::string& folder, std::string& error, const std::string& sddl) {
    // Given at creation: the folder is never open to others, not for a moment.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!sddl.empty() && !ConvertStringSecurityDescriptorToSecurityDescriptorA(
                             sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        error = "The folder " + folder + " cannot be created: " + LastErrorText();
        return false;
    }
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
    bool madeOne = false;
    for (const std::string& step : FolderChain(folder)) {
        if (CreateDirectoryA(step.c_str(),
                             descriptor != nullptr && !madeOne ? &security : nullptr)) {
            madeOne = true;
            continue;
        }
        const DWORD attributes = GetFileAttributesA(step.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            error = "The folder " + step + " cannot be created: " + LastErrorText();
            if (descriptor != nullptr) LocalFree(descriptor);
            return false;
        }
    }
    if (descriptor != nullptr) LocalFree(descriptor);
    return true;
}

bool CopyOver(const std::string& source, const std::string& target, std::string& error) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesA(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    if (CopyFileA(source.c_str(), target.c_str(), FALSE)) return true;
    error = "Copying " + source + " to " + target + " failed: " + LastErrorText();
    return false;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsOpen() && WriteAll(file.Get(), text)) return true;
    error = "Writing " + path + " failed: " + LastErrorText();
    return false;
}

bool IsExistingFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool AppendToFile(const std::string& path, std::string_view text) {
    FileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen() && WriteAll(file.Get(), text);
}

std::string OwnExecutablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool ReadEnvironmentVariable(std::string_view name, std::string& value) {
    const std::string key(name);
    const DWORD needed = GetEnvironmentVariableA(key.c_str(), nullptr, 0);
    if (needed == 0) return false;
    value.assign(needed, '\0');
    const DWORD length = GetEnvironmentVariableA(key.c_str(), value.data(), needed);
    if (length == 0 || length >= needed) return false;
    value.resize(length);
    return true;
}

}  // namespace pd::engine
