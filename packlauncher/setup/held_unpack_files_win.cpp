#include "packlauncher/setup/held_unpack_files_win.h"

#include <vector>

#include "packlauncher/signing/file_sha256_win.h"

namespace pd {

namespace {

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whether `path` is `root` or lies below it.
bool IsWithin(const std::string& path, const std::string& root) {
    if (path.size() < root.size() || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.data(),
                                                    static_cast<int>(root.size()), root.data(),
                                                    static_cast<int>(root.size())) != CSTR_EQUAL) {
        return false;
    }
    return path.size() == root.size() || path[root.size()] == '\\' || path[root.size()] == '/';
}

}  // namespace

HANDLE OpenFolderAgainstRename(const std::string& folder) {
    // No FILE_SHARE_DELETE: a rename or removal of the folder needs delete
    // access to it, which no one can get while this handle is open. Write
    // sharing lets files be renamed within it (the engine's own work).
    return CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HeldUnpackFiles::HeldUnpackFiles(const std::string& root) : root_(root) {
    while (!root_.empty() && (root_.back() == '\\' || root_.back() == '/')) root_.pop_back();
    HoldFolder(root_);
}

void HeldUnpackFiles::HoldFolder(const std::string& folder) {
    if (folder.empty() || folders_.count(folder) != 0) return;
    FileHandle handle(OpenFolderAgainstRename(folder));
    if (handle.IsOpen()) folders_.emplace(folder, std::move(handle));
}

bool HeldUnpackFiles::CreateFolders(const std::string& folder) {
    if (!Win32UnpackFiles::CreateFolders(folder)) return false;
    // From the top down, so that a level is held before the one below it is
    // opened by its path.
    std::vector<std::string> levels;
    for (std::string level = folder; IsWithin(level, root_) && level.size() > root_.size();
         level = ParentOf(level)) {
        levels.push_back(level);
    }
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) HoldFolder(*it);
    return true;
}

bool HeldUnpackFiles::BeginFile(const std::string& path, bool& existed) {
    Entry& entry = files_[path];
    // A file written again (its record goes on in a later volume): its
    // reader goes, and what is appended now adds to the hash of what it had.
    entry.reader.Close();
    entry.held = false;
    open_ = path;
    return Win32UnpackFiles::BeginFile(path, existed);
}

size_t HeldUnpackFiles::Append(const std::string& path, const uint8_t* data, size_t size) {
    const size_t written = Win32UnpackFiles::Append(path, data, size);
    const auto found = files_.find(path);
    if (found != files_.end() && path == open_) found->second.written.Update(data, written);
    return written;
}

void HeldUnpackFiles::FinishFile(const std::string& path) {
    if (path != open_) {
        Win32UnpackFiles::FinishFile(path);
        return;
    }
    open_.clear();
    // The written file is held without a gap for renames and removals: a
    // bridge handle without delete sharing opens before the writer closes
    // (it must share writing while the writer is open) and closes only once
    // the reader that denies writing holds the file. A write slipped in
    // between the writer's close and the reader's open shows in the
    // read-back hash.
    const FileHandle bridge(CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    Win32UnpackFiles::FinishFile(path);
    const auto found = files_.find(path);
    if (found != files_.end()) HoldWritten(path, found->second);
}

void HeldUnpackFiles::HoldWritten(const std::string& path, Entry& entry) {
    entry.reader.Reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    Sha256 expected = entry.written;  // the running hash goes on if the file does
    Sha256Digest found = {};
    entry.held = entry.reader.IsOpen() && Sha256OfOpenFile(entry.reader.Get(), &found) &&
                 found == expected.Finish();
}

bool HeldUnpackFiles::Remove(const std::string& path) {
    const auto found = files_.find(path);
    if (found != files_.end()) files_.erase(found);
    if (path == open_) open_.clear();
    return Win32UnpackFiles::Remove(path);
}

bool HeldUnpackFiles::Holds(const std::string& path) const {
    const auto found = files_.find(path);
    return found != files_.end() && found->second.held;
}

std::string HeldUnpackFiles::FirstUnheldFile() const {
    for (const auto& [path, entry] : files_) {
        if (!entry.held) return path;
    }
    return {};
}

void HeldUnpackFiles::ReleaseAll() {
    files_.clear();
    folders_.clear();
    open_.clear();
}

}  // namespace pd
