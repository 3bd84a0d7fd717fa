// The on-disk layout of a setup package, shared by the stub's reader and the
// package builder. All integers are little-endian.
//
//   volume file
//   +--------------------+ 0
//   | prefix             |  first volume: the stub executable (DataStart bytes);
//   |                    |  later volumes: normally nothing
//   +--------------------+ DataStart
//   | header strings     |  first volume only, HeaderCount of them:
//   |                    |    u32 length, then that many bytes (no terminator)
//   |                    |    1 language table, 2 package information,
//   |                    |    3 download information (HeaderCount 3 only)
//   +--------------------+
//   | blocks             |  i32 L, then abs(L) bytes:
//   |                    |    L > 0: one RFC 1950 stream, L < 0: stored
//   |                    |  each block is one file record once inflated:
//   |                    |    "|name|dosdatetime|" NUL content
//   |                    |  a name with "*" marks the start file (text after
//   |                    |  the "*" = engine parameters); a file larger than one
//   |                    |  block repeats its name in consecutive blocks
//   +--------------------+
//   | trailer (74 bytes) |  see package_trailer.h
//   +--------------------+ end of the package data (end pointer at 248..255
//   | tail               |  of an executable, or the end of the file);
//   +--------------------+  a code signature may follow
//
// The header strings are read by the unpacker as blocks too: the block index
// runs over header strings first and on across volumes, so only blocks with
// an index above HeaderCount are file records.
//
// Volumes: the first is the stub (or "<stub>.001" for a span-CD set); the
// next ones are the base path (without ".001"), ".", and the volume number
// with three digits. Trailer flag kFlagMoreVolumes says another one follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "packlauncher/package/package_trailer.h"

namespace pd {

inline constexpr size_t kLengthFieldSize = 4;
inline constexpr uint8_t kTrailerFormat = 1;
// Byte of the trailer that marks an update-agent executable.
inline constexpr size_t kTrailerAgentByte = 69;
// The unpacker stops when fewer bytes than this are left before the end of the
// package data: only the trailer remains.
inline constexpr uint64_t kBlocksEndMargin = kTrailerSize + 1;
// Blocks are read in chunks of this size, pumping messages in between.
inline constexpr size_t kReadChunkSize = 65536;
// Only volumes up to this size carry a computed checksum.
inline constexpr uint64_t kChecksumMaxVolumeSize = 51200;
// Ends the header of a file record; the content follows.
inline constexpr char kRecordHeaderEnd = '\0';
// Separates a start file's name from its engine parameters.
inline constexpr char kStartFileMark = '*';
inline constexpr const char* kFirstVolumeSuffix = ".001";

// The file name of volume `number` (2, 3, ...) of the set whose first volume
// path, without a final ".001", is `base`.
inline std::string VolumePath(const std::string& base, int32_t number) {
    std::string digits = std::to_string(number);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return base + "." + digits;
}

inline void PutLittleEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetLittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace pd
