// The packed device-independent bitmap (an info header followed by its pixels)
// as the clipboard's CF_DIB carries it and as a BMP file holds it after its
// file header. Written and read byte by byte, little-endian, so the layout does
// not depend on the compiler:
//
//   info header, 40 bytes          offset
//     header size = 40               0   uint32
//     width                          4   int32
//     height (> 0: bottom-up rows)   8   int32
//     planes = 1                    12   uint16
//     bits per pixel = 24           14   uint16
//     compression = 0 (RGB)         16   uint32
//     pixel bytes                   20   uint32
//     x pels per metre              24   int32
//     y pels per metre              28   int32
//     colours used = 0              32   uint32
//     colours important = 0         36   uint32
//   pixels: rows padded to 4 bytes, blue-green-red, last row of the picture first
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap_record.h"

namespace pd {

constexpr size_t kDibInfoHeaderSize = 40;

// Appends the info header describing the picture (bottom-up, 24 bits).
void AppendDibInfoHeader(const BitmapRecord& bitmap, std::vector<uint8_t>& out);

// The info header followed by the pixels; empty when there is no picture.
std::vector<uint8_t> EncodePackedDib(const BitmapRecord& bitmap);

// Reads a packed DIB of `size` bytes. pixelOffset is where the pixels start,
// counted from `data` (the info header size for a packed DIB). Accepts only
// 24-bit uncompressed pictures; never reads past data + size.
bool DecodePackedDib(const uint8_t* data, size_t size, size_t pixelOffset, BitmapRecord& out);

// Little-endian helpers shared by the BMP writer and reader.
void AppendLe16(std::vector<uint8_t>& out, uint16_t value);
void AppendLe32(std::vector<uint8_t>& out, uint32_t value);
uint16_t ReadLe16(const uint8_t* p);
uint32_t ReadLe32(const uint8_t* p);

}  // namespace pd
