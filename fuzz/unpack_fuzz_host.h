// An unpacker host without a disk, for fuzzing: volumes and written files
// live in a map (the UI is pd::SilentUnpackUi).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packlauncher/package/unpack_host.h"

namespace pd::fuzz {

class MemoryUnpackFiles : public UnpackFiles {
public:
    // Written bytes beyond this make Append fall short, like a full disk.
    static constexpr size_t kRoom = 64u << 20;

    std::map<std::string, std::vector<uint8_t>> volumes;
    std::map<std::string, std::vector<uint8_t>> written;

    bool Exists(const std::string& path) override {
        return volumes.count(path) != 0 || written.count(path) != 0;
    }
    std::unique_ptr<PackageBytes> OpenRead(const std::string& path) override {
        const auto found = volumes.find(path);
        if (found == volumes.end()) return nullptr;
        return std::make_unique<MemoryPackageBytes>(found->second);
    }
    uint32_t DosDateTime(const std::string&) override { return 0; }
    bool CreateFolders(const std::string&) override { return true; }
    std::string JoinPath(const std::string& folder, const std::string& relative) override {
        return folder + "\\" + relative;
    }
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override {
        const size_t count = std::min(size, kRoom - used_);
        std::vector<uint8_t>& file = written[path];
        file.insert(file.end(), data, data + count);
        used_ += count;
        return count;
    }
    bool SetDosDateTime(const std::string& path, uint32_t) override {
        return written.count(path) != 0;
    }
    bool Remove(const std::string& path) override { return written.erase(path) != 0; }
    uint64_t FileSize(const std::string& path) override {
        const auto found = written.find(path);
        return found == written.end() ? 0 : found->second.size();
    }
    uint64_t FreeBytes(const std::string&) override { return kRoom - used_; }
    std::string LastErrorText() override { return "disk full"; }

private:
    size_t used_ = 0;
};

}  // namespace pd::fuzz
