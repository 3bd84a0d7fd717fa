#include "packlauncher/package/own_package_win.h"

#include <windows.h>

namespace pd {

namespace {

class FilePackageBytes : public PackageBytes {
public:
    explicit FilePackageBytes(const std::string& path)
        : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~FilePackageBytes() override {
        if (IsOpen()) CloseHandle(file_);
    }
    FilePackageBytes(const FilePackageBytes&) = delete;
    FilePackageBytes& operator=(const FilePackageBytes&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

    uint64_t Size() const override {
        LARGE_INTEGER size = {};
        return IsOpen() && GetFileSizeEx(file_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
    }

    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const override {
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

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<PackageBytes> OpenPackageFile(const std::string& path) {
    auto file = std::make_unique<FilePackageBytes>(path);
    if (!file->IsOpen()) return nullptr;
    return file;
}

void LoadPackageFile(const std::string& path, TGFileInfo& info) {
    info.Clear();
    FilePackageBytes file(path);
    if (file.IsOpen()) info.Load(file);
}

}  // namespace pd
