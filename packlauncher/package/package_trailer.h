// The package trailer: the 74-byte record that closes the package data of every
// volume, and the end pointer that tells where the package data ends inside an
// executable. All integers are little-endian.
//
//   offset size  field
//    0      1    format byte (1, not tested)
//    1      1    HeaderCount (2 or 3; 0 is read as 2)
//    2      2    reserved
//    4      4    DataStart (first volume: stub size; later volumes: first block)
//    8      4    FilesCount
//   12      4    magic 0x4A3B2C1D
//   16      4    checksum (1234: none computed)
//   20      8    integrity record (our packager): marker "CRC1" at 20, then at
//                24 the CRC-32 of the volume's data from DataStart to the
//                trailer; all zero in packages without it
//   28     36    SpaceNeeded[9] by cluster size
//   64      1    reserved
//   65      1    flags (bit 0 temp-drive info, 1 more volumes, 2 span CD,
//                       3 activity bar, 4 agent log)
//   66      1    internet flag
//   67      1    confirm flag
//   68      1    agent flag for the installation
//   69      1    ThisIs_AutoUpdateProg
//   70      4    TrailerSize (74)
//
// An executable ("MZ" at 0 and "PE" at 256) keeps its end pointer in the DOS
// stub area: high 32 bits at offset 248, low 32 bits at offset 252. When it is
// not 0 the package data ends there; otherwise it ends at the end of the file.
// The trailer's last four bytes hold its size: the record starts that many
// bytes before the end, and only its first min(74, size) - 4 bytes are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pd {

inline constexpr uint32_t kTrailerSize = 74;
inline constexpr uint32_t kPackageMagic = 0x4A3B2C1D;
inline constexpr uint32_t kNoChecksum = 1234;
inline constexpr size_t kEndPointerOffset = 248;
inline constexpr size_t kPeHeaderOffset = 256;
// Bytes from the start of a file that decide the end of its package data.
inline constexpr size_t kPackageHeadSize = kPeHeaderOffset + 2;

// The marker of the integrity record: the bytes "CRC1" read as a little-endian word.
inline constexpr uint32_t kIntegrityMarker = 0x31435243;

inline constexpr uint8_t kFlagShowTempDriveInfo = 0x01;
inline constexpr uint8_t kFlagMoreVolumes = 0x02;
inline constexpr uint8_t kFlagSpanCd = 0x04;
inline constexpr uint8_t kFlagActivityBar = 0x08;
inline constexpr uint8_t kFlagAgentLog = 0x10;

struct PackageTrailer {
    uint8_t format = 0;
    uint8_t headerCount = 0;
    uint32_t dataStart = 0;
    uint32_t filesCount = 0;
    uint32_t magic = 0;
    uint32_t checksum = 0;
    uint32_t integrityMarker = 0;  // kIntegrityMarker when integrityCrc is set
    uint32_t integrityCrc = 0;     // CRC-32 of [DataStart, trailer start) of this volume
    std::array<uint32_t, 9> spaceNeeded = {};
    uint8_t flags = 0;
    uint8_t internetFlag = 0;
    uint8_t confirmFlag = 0;
    uint8_t agentFlagForInstall = 0;
    uint8_t thisIsAutoUpdateProg = 0;
    uint32_t trailerSize = 0;

    bool HasMagic() const { return magic == kPackageMagic; }
    bool Flag(uint8_t bit) const { return (flags & bit) != 0; }
    bool HasIntegrityCrc() const { return integrityMarker == kIntegrityMarker; }
};

// Where the package data of a file ends. `head` holds the file's first
// `headLength` bytes (fewer than kPackageHeadSize when the file is shorter).
// An end pointer beyond the file is not trusted: the data then ends at the end
// of the file.
uint64_t PackageDataEnd(const uint8_t* head, size_t headLength, uint64_t fileSize);

// The trailer size stored in the four bytes before the end of the package data.
uint32_t TrailerSizeField(const uint8_t* lastFour);

// Decodes `length` bytes of the record (min(74, size) - 4 of them, starting at
// the trailer's first byte); bytes beyond `length` stay zero. TrailerSize
// becomes `storedSize` and a HeaderCount of 0 becomes 2.
PackageTrailer DecodeTrailer(const uint8_t* record, size_t length, uint32_t storedSize);

// The whole lookup over the package data [0, end) held in memory: a trailer
// whose size does not fit (below 4 or beyond the data) reads as all zero, with
// HeaderCount 2.
PackageTrailer ReadTrailer(const uint8_t* data, size_t end);

// The bytes of a trailer, as the packager writes them (for tests and tools).
std::array<uint8_t, kTrailerSize> EncodeTrailer(const PackageTrailer& trailer);

}  // namespace pd
