#include "packlauncher/setup/kept_base_win.h"

#include <windows.h>

#include "packlauncher/setup/pending_base.h"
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

bool WriteRecord(const std::string& path, const std::string& sha) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsOpen() &&
           WriteFile(file.Get(), sha.data(), static_cast<DWORD>(sha.size()), &written, nullptr) &&
           written == sha.size();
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

bool KeepFileSet(const std::string& from, const std::string& base,
                 const std::string& packageSha256, uint32_t& files,
                 const FileSetAmendment& amend) {
    const std::string fresh = base + ".new";
    const std::string sha = SUB::Lower(packageSha256);
    files = 0;
    DeleteKeptBase(base);
    DeleteFolderTree(fresh);
    bool kept = IsHex64(sha) && CreatePrivateFolder(fresh) &&
                CopyTree(from, fresh + kFiles, files) && files > 0 &&
                (!amend || amend(fresh + kFiles)) && MoveFileExA(fresh.c_str(), base.c_str(), 0) != 0;
    // The record comes last: a half-made base never passes for a package.
    kept = kept && WriteRecord(base + kRecord, sha) && KeptBaseRecord(base) == sha;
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

std::string AdoptPendingBase(const std::string& pending, const std::string& base,
                             std::string& why) {
    why.clear();
    // What lies there is not trusted: the delta applier checks every base
    // file it uses against the SHA-256 its delta names, and every rebuilt file
    // and the whole set against the signed publication's hashes, so a damaged
    // or swapped base only makes the agent fall back to the full package.
    // Taking it over needs no more check than a record of 64 hex digits.
    if (pending.empty() || !IsPlainFolder(pending)) return "";
    const std::string sha = KeptBaseRecord(pending);
    if (sha.empty()) return "";
    DeleteKeptBase(base);
    DeleteFolderTree(base + ".new");
    if (MoveFileExA(pending.c_str(), base.c_str(), 0)) {
        if (KeptBaseRecord(base) == sha) return sha;
        why = "its record did not read back after the move";
        DeleteKeptBase(base);
        return "";
    }
    const DWORD moveError = GetLastError();
    // Another volume (a temporary folder on another drive): a copy, made
    // owner-only from its creation like every base.
    uint32_t files = 0;
    const bool copied = KeepFileSet(pending + kFiles, base, sha, files);
    DeleteKeptBase(pending);
    if (copied) return sha;
    why = "it could neither be moved (error " + std::to_string(moveError) + ") nor copied";
    return "";
}

void LeavePendingBase(const TGFileInfo& setup, const std::string& folder,
                      const std::string& packageSha256, const std::string& agentFile,
                      const std::vector<uint8_t>& agentCopy) {
    const std::string pending = PendingBaseFolder(PendingBaseNameOf(setup));
    FileSetAmendment amend;
    if (!agentCopy.empty()) {
        amend = [&](const std::string& set) {
            const std::string path = set + "\\" + agentFile;
            const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD written = 0;
            return !agentFile.empty() && file.IsOpen() &&
                   WriteFile(file.Get(), agentCopy.data(), static_cast<DWORD>(agentCopy.size()),
                             &written, nullptr) &&
                   written == agentCopy.size();
        };
    }
    uint32_t files = 0;
    if (!pending.empty() && KeepFileSet(folder, pending, packageSha256, files, amend)) {
        TraceLine("Pending base: " + std::to_string(files) + " files of package " +
                  SUB::Lower(packageSha256) + " left for the update agent in " + pending);
        return;
    }
    TraceLine("Pending base: the installed package's files could not be left in \"" + pending +
              "\" (error " + std::to_string(GetLastError()) +
              "); the agent's first update comes whole");
}

}  // namespace pd
