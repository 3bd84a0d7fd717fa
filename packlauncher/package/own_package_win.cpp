#include "packlauncher/package/own_package_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "packlauncher/support/held_files_win.h"

namespace pd {

namespace {

// Small reads (a block's length field, the small blocks of small files) are
// served from one read-ahead buffer, so a package of many small files costs a
// read of the file per 64 KB rather than two per block.
class FilePackageBytes : public PackageBytes {
public:
    static constexpr size_t kReadAhead = 64 * 1024;

    explicit FilePackageBytes(const std::string& path,
                              DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
        : file_(OpenFileForReading(path, share, FILE_ATTRIBUTE_NORMAL)) {
        LARGE_INTEGER size = {};
        if (IsOpen() && GetFileSizeEx(file_, &size)) size_ = static_cast<uint64_t>(size.QuadPart);
    }
    ~FilePackageBytes() override {
        if (IsOpen()) CloseHandle(file_);
    }
    FilePackageBytes(const FilePackageBytes&) = delete;
    FilePackageBytes& operator=(const FilePackageBytes&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

    uint64_t Size() const override { return size_; }

    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const override {
        if (count >= kReadAhead) return ReadFromFile(offset, buffer, count);
        if (offset < cacheStart_ || offset - cacheStart_ + count > cache_.size()) {
            if (offset > size_ || count > size_ - offset) return false;
            cache_.resize(static_cast<size_t>(std::min<uint64_t>(kReadAhead, size_ - offset)));
            cacheStart_ = offset;
            if (!ReadFromFile(offset, cache_.data(), cache_.size())) {
                cache_.clear();
                return false;
            }
        }
        if (count > 0) std::memcpy(buffer, cache_.data() + (offset - cacheStart_), count);
        return true;
    }

private:
    bool ReadFromFile(uint64_t offset, uint8_t* buffer, size_t count) const {
        LARGE_INTEGER position = {};
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (!IsOpen() || !SetFilePointerEx(file_, position, nullptr, FILE_BEGIN)) return false;
        while (count > 0) {
            const DWORD chunk = count > 0x100000 ? 0x100000 : static_cast<DWORD>(count);
            DWORD got = 0;
            if (!ReadFile(file_, buffer, chunk, &got, nullptr) || got != chunk) return false;
            buffer += got;
            count -= got;
        }
        return true;
    }

    HANDLE file_;
    uint64_t size_ = 0;
    mutable std::vector<uint8_t> cache_;
    mutable uint64_t cacheStart_ = 0;
};

}  // namespace

std::unique_ptr<PackageBytes> OpenPackageFile(const std::string& path) {
    auto file = std::make_unique<FilePackageBytes>(path);
    if (!file->IsOpen()) return nullptr;
    return file;
}

std::unique_ptr<PackageBytes> OpenHeldFileBytes(const std::string& path) {
    auto file = std::make_unique<FilePackageBytes>(path, FILE_SHARE_READ);
    if (!file->IsOpen()) return nullptr;
    return file;
}

void LoadPackageFile(const std::string& path, TGFileInfo& info) {
    info.Clear();
    FilePackageBytes file(path);
    if (file.IsOpen()) info.Load(file);
}

}  // namespace pd
