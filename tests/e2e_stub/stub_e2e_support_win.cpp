/*
 * Supports the stub scenarios: unique names in the user's temporary folder, scratch folders
 * cleared when made and removed at the end, copies of the launcher image with an optional package
 * appended, child processes waited on for up to a minute, polling, and a viewer process whose
 * standard output and error go to a file. UniqueTempPath names both ScratchFolder and the viewer's
 * output file. Ready and CloseAndRead both find the viewer by its ".ZyDebug." window class.
 */
#include "stub_e2e_support_win.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "packlauncher/package/package_trailer.h"

namespace pd::e2e {

namespace {

// Depth first: files are deleted and subfolders emptied before RemoveDirectoryA, which removes
// only an empty folder. Failures are ignored, so a file held by another process stays, and so does
// its folder.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // These entries name the folder itself and its parent; following them would recurse
            // without end or climb out of the tree.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// Little-endian: 0x01020304 is appended as 04 03 02 01.
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Length first, then the characters: "|" becomes 01 00 00 00 followed by '|'.
void AppendString(std::vector<uint8_t>& bytes, const std::string& text) {
    AppendU32(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

std::string UserTempFolder() {
    char path[MAX_PATH + 1] = {};
    // The returned path ends in a backslash, which the loop below strips so that callers can join
    // with "\\".
    GetTempPathA(sizeof path, path);
    std::string folder = path;
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

// A name of its own for every folder: a program that a previous test started
// there (an agent, a self-deletion batch) may still hold the folder it used.
std::string UniqueTempPath(const std::string& name) {
    // The process id keeps names apart between test processes, and the counter keeps them apart
    // within one.
    static int made = 0;
    return UserTempFolder() + "\\pd_" + name + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++made);
}

ScratchFolder::ScratchFolder(const std::string& name) : path_(UniqueTempPath(name)) {
    // Clears anything left under the same name before the folder is created.
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool CopyStub(const std::string& target, const std::string& agentName) {
    std::string image = ReadWholeFile(kPacklauncherExe);
    // A shorter read counts as failure; the end pointer written below goes inside the image at
    // kEndPointerOffset.
    if (image.size() < 1024) return false;
    std::vector<uint8_t> bytes(image.begin(), image.end());
    if (!agentName.empty()) {
        PackageTrailer trailer;
        trailer.format = 1;
        trailer.headerCount = 2;
        // The package starts right after the unchanged executable bytes.
        trailer.dataStart = static_cast<uint32_t>(bytes.size());
        trailer.magic = kPackageMagic;
        trailer.checksum = kNoChecksum;
        trailer.flags = kFlagAgentLog;
        trailer.thisIsAutoUpdateProg = 1;
        trailer.trailerSize = kTrailerSize;
        // Two strings to match headerCount 2: the empty language table, then the package
        // information that carries agentName.
        AppendString(bytes, "|");
        AppendString(bytes, "|http://127.0.0.1/updates|app.info|" + agentName + "|token|0|");
        const auto raw = EncodeTrailer(trailer);
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        // End pointer: high word at 248, low word at 252.
        const uint64_t end = bytes.size();
        for (int i = 0; i < 4; ++i) {
            bytes[kEndPointerOffset + i] = static_cast<uint8_t>((end >> 32) >> (8 * i));
            bytes[kEndPointerOffset + 4 + i] = static_cast<uint8_t>(end >> (8 * i));
        }
        // Something after the package data, as a signature would be.
        const std::string tail = "TAIL-AFTER-THE-PACKAGE";
        bytes.insert(bytes.end(), tail.begin(), tail.end());
    }
    // Any earlier file is replaced; the result is false if the open or the write failed.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int64_t RunAndWait(const std::string& exe, const std::string& arguments) {
    // The quotes keep a path with spaces as one argument; CreateProcessA may write into this
    // buffer, hence data() on a non-const string.
    std::string commandLine = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    CloseHandle(process.hThread);
    DWORD code = 0;
    // The exit code is read only if the process ended within 60 s; otherwise it is terminated with
    // 99 and -1 is returned.
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &code);
    if (!ended) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int64_t>(code) : -1;
}

bool WaitFor(const std::function<bool()>& done, uint32_t limitMs) {
    // The count adds up sleeps, not elapsed time, and done is called once more after the limit is
    // reached: with 120 ms it is called at 0, 50, 100 and 150.
    for (uint32_t waited = 0;; waited += 50) {
        if (done()) return true;
        if (waited >= limitMs) return false;
        Sleep(50);
    }
}

ViewerRun::ViewerRun(const std::string& arguments)
    : outPath_(UniqueTempPath("viewer_out") + ".txt") {
    // Inheritable, and handles are inherited below, so the viewer's standard output and error both
    // land in this file.
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE out = CreateFileA(outPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::string commandLine = std::string("\"") + kZyViewerExe + "\" " + arguments;
    started_ = out != INVALID_HANDLE_VALUE &&
               CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                              nullptr, nullptr, &startup, &process_);
    // Closes only this process's copy; the viewer keeps its inherited handle.
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
}

ViewerRun::~ViewerRun() {
    if (started_) {
        // A zero-time wait tells whether the viewer still runs; only then is it killed and
        // awaited, so that its output file can be deleted.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, 10000);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    DeleteFileA(outPath_.c_str());
}

bool ViewerRun::Ready() const {
    // started_ is tested first, so a failed start returns at once instead of polling for 30 s.
    return started_ && WaitFor([] { return FindWindowA(".ZyDebug.", nullptr) != nullptr; }, 30000);
}

std::string ViewerRun::CloseAndRead() {
    HWND window = FindWindowA(".ZyDebug.", nullptr);
    // Asks the viewer to close by itself and waits up to 30 s for it to exit before the file is
    // read.
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
    if (started_) WaitForSingleObject(process_.hProcess, 30000);
    return ReadWholeFile(outPath_);
}

}  // namespace pd::e2e
