// Reads a 24-bit uncompressed BMP file from memory (the files our writer
// produces, and others of that kind). Every field is checked against the bytes
// really there; nothing past data + size is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap_record.h"

namespace pd {

bool DecodeBmp(const uint8_t* data, size_t size, BitmapRecord& out);

}  // namespace pd
