// UnpackFiles over the standard library's files and folders: used by the
// native tests and the package builder; it builds on Windows too. DOS
// date-times are taken as UTC here (the Windows edge uses local time).
#pragma once

#include <fstream>
#include <string>

#include "packlauncher/package/unpack_host.h"

namespace pd {

// The bytes of a file on disk, read on demand.
std::unique_ptr<PackageBytes> OpenFileBytes(const std::string& path);

// Appends keep the file open until another file or another operation comes:
// a large file arrives in many pieces.
class StdUnpackFiles : public UnpackFiles {
public:
    bool Exists(const std::string& path) override;
    std::unique_ptr<PackageBytes> OpenRead(const std::string& path) override;
    uint32_t DosDateTime(const std::string& path) override;
    bool CreateFolders(const std::string& folder) override;
    std::string JoinPath(const std::string& folder, const std::string& relative) override;
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override;
    void FinishFile(const std::string& path) override;
    bool SetDosDateTime(const std::string& path, uint32_t dosDateTime) override;
    bool Remove(const std::string& path) override;
    uint64_t FileSize(const std::string& path) override;
    uint64_t FreeBytes(const std::string& path) override;
    std::string LastErrorText() override;

private:
    void CloseAppended();

    std::ofstream appended_;
    std::string appendedPath_;
};

// DOS date-time (date in the high 16 bits) and seconds since 1970, both UTC.
int64_t DosDateTimeToUnix(uint32_t dosDateTime);
uint32_t UnixToDosDateTime(int64_t seconds);

}  // namespace pd
