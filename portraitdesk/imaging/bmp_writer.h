// A 24-bit BMP file in memory: the 14-byte file header followed by the packed
// DIB (dib_format.h):
//
//   file header, 14 bytes          offset
//     "BM"                           0   2 bytes
//     file size                      2   uint32
//     reserved = 0                   6   2 x uint16
//     pixel offset = 54             10   uint32
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap_record.h"

namespace pd {

constexpr size_t kBmpFileHeaderSize = 14;

// The file's bytes, with the picture's pels per metre in the info header;
// empty when the record holds no picture.
std::vector<uint8_t> EncodeBmp(const BitmapRecord& bitmap);

}  // namespace pd
