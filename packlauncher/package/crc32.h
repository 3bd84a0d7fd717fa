// CRC-32 (polynomial 0xEDB88320, the one of zlib and ZIP), sixteen bytes a
// step. The stub takes it for zlib's own (see stub/zlib_crc32_win.cpp): its
// tables are built when the program starts, so they take no room in the
// executable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pd {

// The CRC-32 of `data` continued from `crc`; start from 0.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace pd
