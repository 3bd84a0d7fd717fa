#include "packlauncher/package/package_checksum.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "packlauncher/package/package_format.h"

namespace pd {

namespace {

constexpr size_t kChecksumReadBlock = 4096;
constexpr uint64_t kSkippedHeadWithEndPointer = 512;

// The low 32 bits of the end pointer of an executable, or 0.
uint32_t EndPointerLow(const PackageBytes& volume) {
    uint8_t head[kPackageHeadSize] = {};
    if (volume.Size() < sizeof head || !volume.ReadAt(0, head, sizeof head)) return 0;
    const bool executable = head[0] == 'M' && head[1] == 'Z' && head[kPeHeaderOffset] == 'P' &&
                            head[kPeHeaderOffset + 1] == 'E';
    return executable ? GetLittleEndian32(head + kEndPointerOffset + 4) : 0;
}

}  // namespace

uint32_t VolumeChecksum(const PackageBytes& volume, uint32_t trailerSize) {
    const uint64_t fileSize = volume.Size();
    if (fileSize > kChecksumMaxVolumeSize) return kNoChecksum;

    const uint32_t endPointer = EndPointerLow(volume);
    const int64_t size = endPointer != 0 ? endPointer : static_cast<int64_t>(fileSize);
    int64_t remaining = size - static_cast<int64_t>(trailerSize);
    uint64_t offset = 0;
    if (endPointer != 0) {
        remaining -= static_cast<int64_t>(kSkippedHeadWithEndPointer);
        offset = kSkippedHeadWithEndPointer;
    }

    uint32_t sum = 0;
    std::vector<uint8_t> block(kChecksumReadBlock);
    while (true) {
        const size_t count = static_cast<size_t>(
            std::min<uint64_t>(kChecksumReadBlock, fileSize - std::min(fileSize, offset)));
        if (count > 0 && !volume.ReadAt(offset, block.data(), count)) break;
        for (size_t i = 0; i + 4 <= count; i += 4) {
            remaining -= 4;
            if (remaining > 4) sum += GetLittleEndian32(block.data() + i);
        }
        if (remaining > 4) sum += kNoChecksum;
        if (count < kChecksumReadBlock) break;
        offset += count;
    }
    return sum;
}

bool ChecksumPasses(uint32_t computed, uint32_t stored) {
    return computed == stored || computed == kNoChecksum || stored == kNoChecksum;
}

bool VolumeRangeCrc(const PackageBytes& volume, uint64_t begin, uint64_t end, uint32_t& crc,
                    const std::function<bool()>& betweenChunks) {
    crc = static_cast<uint32_t>(crc32(0, Z_NULL, 0));
    if (begin > end || end > volume.Size()) return false;
    std::vector<uint8_t> chunk(kReadChunkSize);
    for (uint64_t position = begin; position < end;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(chunk.size(), end - position));
        if (!volume.ReadAt(position, chunk.data(), count)) return false;
        crc = static_cast<uint32_t>(crc32(crc, chunk.data(), static_cast<uInt>(count)));
        position += count;
        if (betweenChunks && !betweenChunks()) return false;
    }
    return true;
}

}  // namespace pd
