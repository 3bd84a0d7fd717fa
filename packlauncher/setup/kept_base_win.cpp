#include "packlauncher/setup/kept_base_win.h"

#include <windows.h>

#include <memory>

#include "packlauncher/package/own_package_win.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/setup/pending_base.h"
#include "packlauncher/setup/pinned_package_win.h"
#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr char kRecord[] = "\\package.sha256";
constexpr char kFiles[] = "\\files";

bool IsHex64(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsPlainFolder(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Copies the files and folders below `from` into `to` (made here); links and
// junctions are not followed. False when anything is not copied.
bool CopyTree(const std::string& from, const std::string& to, uint32_t& files) {
    if (!CreateDirectoryA(to.c_str(), nullptr)) return false;
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            ok = false;
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ok = CopyTree(from + "\\" + name, to + "\\" + name, files);
        } else {
            ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), TRUE) != 0;
            ++files;
        }
    } while (ok && FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

bool WriteWhole(const std::string& path, const void* data, size_t size) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsOpen() &&
           WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteWhole(path, bytes.data(), bytes.size());
}

}  // namespace

std::string KeptBaseRecord(const std::string& base) {
    const FileHandle file(CreateFileA((base + kRecord).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char text[65] = {};
    DWORD read = 0;
    if (!file.IsOpen() || !ReadFile(file.Get(), text, sizeof text, &read, nullptr) || read != 64)
        return "";
    const std::string sha(text, 64);
    return IsHex64(sha) ? sha : "";
}

void DeleteKeptBase(const std::string& base) {
    // The record goes first: a half-deleted base never passes for a package.
    DeleteFileA((base + kRecord).c_str());
    DeleteFolderTree(base);
}

bool KeepFileSet(const std::string& from, const std::string& base, const std::string& packageSha256,
                 uint32_t& files, const std::string& extraName, const std::vector<uint8_t>* extra) {
    const std::string fresh = base + ".new";
    const std::string sha = SUB::Lower(packageSha256);
    files = 0;
    DeleteKeptBase(base);
    DeleteFolderTree(fresh);
    bool kept = IsHex64(sha) && CreatePrivateFolder(fresh) &&
                CopyTree(from, fresh + kFiles, files) && files > 0 &&
                (extra == nullptr || WriteWhole(fresh + kFiles + "\\" + extraName, *extra)) &&
                MoveFileExA(fresh.c_str(), base.c_str(), 0) != 0;
    // The record comes last: a half-made base never passes for a package.
    kept =
        kept && WriteWhole(base + kRecord, sha.data(), sha.size()) && KeptBaseRecord(base) == sha;
    if (!kept) {
        DeleteFolderTree(fresh);
        DeleteKeptBase(base);
    }
    return kept;
}

std::string PendingBaseFolder(const std::string& name) {
    const std::string temp = UserTempFolder();
    return name.empty() || temp.empty() ? "" : temp + "\\" + name;
}

std::string AdoptPendingBase(const std::string& pending, const std::string& base) {
    // What lies there is not trusted: the delta applier checks every base
    // file it uses against the SHA-256 its delta names, and every rebuilt file
    // and the whole set against the signed publication's hashes, so a damaged
    // or swapped base only makes the agent fall back to the full package.
    // Taking it over needs no more check than a record of 64 hex digits.
    if (!IsPlainFolder(pending)) return "";
    const std::string sha = KeptBaseRecord(pending);
    if (sha.empty()) return "";
    DeleteKeptBase(base);
    DeleteFolderTree(base + ".new");
    uint32_t files = 0;
    // Moved; or, on another volume (a temporary folder on another drive),
    // copied into a fresh owner-only folder like every base.
    const bool taken = MoveFileExA(pending.c_str(), base.c_str(), 0)
                           ? KeptBaseRecord(base) == sha
                           : KeepFileSet(pending + kFiles, base, sha, files);
    DeleteKeptBase(pending);
    if (taken) return sha;
    DeleteKeptBase(base);
    return "";
}

void LeavePendingBase(const TGFileInfo& setup, const std::string& folder,
                      const PendingBaseSource& source) {
    const std::string pending = PendingBaseFolder(PendingBaseName(setup));
    std::string sha = SUB::Lower(source.packageSha256);
    if (sha.empty()) sha = HeldFileSha256(source.package);
    std::vector<uint8_t> agentCopy;
    if (!source.packageAgentFile.empty()) {
        const std::unique_ptr<PackageBytes> bytes = OpenPackageFile(source.package);
        if (bytes) agentCopy = PackageAgentCopy(*bytes);
    }
    uint32_t files = 0;
    if (pending.empty() || !KeepFileSet(folder, pending, sha, files, source.packageAgentFile,
                                        agentCopy.empty() ? nullptr : &agentCopy)) {
        TraceLine("Pending base: none left");
        return;
    }
    TraceLine("Pending base: " + pending);
}

}  // namespace pd
