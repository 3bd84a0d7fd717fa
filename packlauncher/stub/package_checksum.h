// The additive checksum of a small package volume. Volumes above
// kChecksumMaxVolumeSize bytes carry kNoChecksum (1234) instead.
#pragma once

#include <cstdint>

#include "packlauncher/stub/g_file_info.h"

namespace pd {

// The checksum of `volume` whose trailer is `trailerSize` bytes long: the
// 32-bit wrapping sum of its words before the trailer (after the first 512
// bytes when the volume is an executable with an end pointer), plus 1234 for
// each 4096-byte read block after which more than four bytes remain to be
// summed; kNoChecksum for a large volume.
uint32_t VolumeChecksum(const PackageBytes& volume, uint32_t trailerSize);

// A volume passes when both agree or either of them is kNoChecksum.
bool ChecksumPasses(uint32_t computed, uint32_t stored);

}  // namespace pd
