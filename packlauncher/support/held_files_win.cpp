#include "packlauncher/support/held_files_win.h"

#include <vector>

namespace pd {

namespace {

struct HeldFile {
    std::string path;
    HANDLE handle;
};

// A few files at the most: a list searched in order.
std::vector<HeldFile>& HeldFiles() {
    static std::vector<HeldFile> files;
    return files;
}

// File names compare without regard to case, as the file system does.
std::vector<HeldFile>::iterator FindHeld(const std::string& path) {
    std::vector<HeldFile>& files = HeldFiles();
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (lstrcmpiA(it->path.c_str(), path.c_str()) == 0) return it;
    }
    return files.end();
}

}  // namespace

bool HoldFile(const std::string& path) {
    ReleaseHeldFile(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    HeldFiles().push_back({path, file});
    return true;
}

bool WriteAndHoldFile(const std::string& path, const std::string& content) {
    ReleaseHeldFile(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool complete =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size() && FlushFileBuffers(file);
    if (!complete) {
        CloseHandle(file);
        DeleteFileA(path.c_str());
        return false;
    }
    HeldFiles().push_back({path, file});
    return true;
}

void ReleaseHeldFile(const std::string& path) {
    const auto found = FindHeld(path);
    if (found == HeldFiles().end()) return;
    CloseHandle(found->handle);
    HeldFiles().erase(found);
}

HANDLE OpenFileForReading(const std::string& path, DWORD share, DWORD flags) {
    const auto held = FindHeld(path);
    if (held == HeldFiles().end()) {
        return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags,
                           nullptr);
    }
    HANDLE copy = INVALID_HANDLE_VALUE;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, held->handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return INVALID_HANDLE_VALUE;
    }
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(copy, start, nullptr, FILE_BEGIN)) {
        CloseHandle(copy);
        return INVALID_HANDLE_VALUE;
    }
    return copy;
}

}  // namespace pd
