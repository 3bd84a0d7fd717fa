// Where the package writer puts its volumes: files on disk, or memory for tests.
// Volume 0 is the launcher of a span-CD set, volume 1 the first (or only)
// package file, volumes 2, 3, ... the further volumes of a set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pd {

class VolumeSink {
public:
    virtual ~VolumeSink() = default;
    virtual bool Open(int32_t volume) = 0;
    virtual bool Write(const uint8_t* data, size_t size) = 0;
    // Overwrites bytes already written to the open volume.
    virtual bool Patch(uint64_t offset, const uint8_t* data, size_t size) = 0;
    // Every byte of the open volume (asked for small volumes only).
    virtual bool ReadBack(std::vector<uint8_t>& bytes) = 0;
    virtual bool Close() = 0;
    // The name of a volume, for messages.
    virtual std::string Name(int32_t volume) const = 0;
};

class MemoryVolumeSink : public VolumeSink {
public:
    bool Open(int32_t volume) override;
    bool Write(const uint8_t* data, size_t size) override;
    bool Patch(uint64_t offset, const uint8_t* data, size_t size) override;
    bool ReadBack(std::vector<uint8_t>& bytes) override;
    bool Close() override { return true; }
    std::string Name(int32_t volume) const override { return "volume " + std::to_string(volume); }

    std::vector<std::vector<uint8_t>> volumes;

private:
    size_t open_ = 0;
};

// Volume 0 and, outside a span-CD set, volume 1 are `path`; in a set volume 1
// is `path` + ".001" and volume n is `path` + "." + n in three digits.
class FileVolumeSink : public VolumeSink {
public:
    FileVolumeSink(std::string path, bool spanSet) : path_(std::move(path)), spanSet_(spanSet) {}
    bool Open(int32_t volume) override;
    bool Write(const uint8_t* data, size_t size) override;
    bool Patch(uint64_t offset, const uint8_t* data, size_t size) override;
    bool ReadBack(std::vector<uint8_t>& bytes) override;
    bool Close() override;
    std::string Name(int32_t volume) const override;

    // Every file written so far, in order.
    const std::vector<std::string>& Written() const { return written_; }

private:
    std::string path_;
    bool spanSet_;
    std::string openPath_;
    std::ofstream stream_;
    std::vector<char> buffer_;
    std::vector<std::string> written_;
};

}  // namespace pd
