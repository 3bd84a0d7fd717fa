#include "tools/packbuilder/volume_sink.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "packlauncher/package/package_format.h"

namespace pd {

namespace {

constexpr size_t kWriteBufferSize = 1 << 20;

}  // namespace

bool MemoryVolumeSink::Open(int32_t volume) {
    if (volume < 0) return false;
    open_ = static_cast<size_t>(volume);
    if (volumes.size() <= open_) volumes.resize(open_ + 1);
    volumes[open_].clear();
    return true;
}

bool MemoryVolumeSink::Write(const uint8_t* data, size_t size) {
    volumes[open_].insert(volumes[open_].end(), data, data + size);
    return true;
}

bool MemoryVolumeSink::Patch(uint64_t offset, const uint8_t* data, size_t size) {
    std::vector<uint8_t>& bytes = volumes[open_];
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool MemoryVolumeSink::ReadBack(std::vector<uint8_t>& bytes) {
    bytes = volumes[open_];
    return true;
}

std::string FileVolumeSink::Name(int32_t volume) const {
    if (volume == 0 || (volume == 1 && !spanSet_)) return path_;
    if (volume == 1) return path_ + kFirstVolumeSuffix;
    return VolumePath(path_, volume);
}

bool FileVolumeSink::Open(int32_t volume) {
    openPath_ = Name(volume);
    buffer_.resize(kWriteBufferSize);
    stream_ = std::ofstream();
    stream_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    stream_.open(openPath_, std::ios::binary | std::ios::trunc);
    if (!stream_) return false;
    written_.push_back(openPath_);
    return true;
}

bool FileVolumeSink::Write(const uint8_t* data, size_t size) {
    stream_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return stream_.good();
}

bool FileVolumeSink::Patch(uint64_t offset, const uint8_t* data, size_t size) {
    const std::streampos end = stream_.tellp();
    stream_.seekp(static_cast<std::streamoff>(offset));
    stream_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    stream_.seekp(end);
    return stream_.good();
}

bool FileVolumeSink::ReadBack(std::vector<uint8_t>& bytes) {
    stream_.flush();
    if (!stream_) return false;
    std::ifstream in(openPath_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool FileVolumeSink::Close() {
    stream_.close();
    return !stream_.fail();
}

}  // namespace pd
