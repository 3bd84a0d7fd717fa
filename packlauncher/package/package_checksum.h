// The checks of a package volume: the additive checksum of a small volume
// (volumes above kChecksumMaxVolumeSize bytes carry kNoChecksum, 1234,
// instead) and the CRC-32 of the integrity record.
#pragma once

#include <cstdint>
#include <functional>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// The checksum of `volume` whose trailer is `trailerSize` bytes long: the
// 32-bit wrapping sum of its words before the trailer (after the first 512
// bytes when the volume is an executable with an end pointer), plus 1234 for
// each 4096-byte read block after which more than four bytes remain to be
// summed; kNoChecksum for a large volume.
uint32_t VolumeChecksum(const PackageBytes& volume, uint32_t trailerSize);

// A volume passes when both agree or either of them is kNoChecksum.
bool ChecksumPasses(uint32_t computed, uint32_t stored);

// The CRC-32 of the volume's bytes [begin, end), read in chunks of
// kReadChunkSize; `betweenChunks` runs after each chunk and stops the reading
// when it returns false. False when the range is not in the volume or the
// reading was stopped.
bool VolumeRangeCrc(const PackageBytes& volume, uint64_t begin, uint64_t end, uint32_t& crc,
                    const std::function<bool()>& betweenChunks = nullptr);

}  // namespace pd
