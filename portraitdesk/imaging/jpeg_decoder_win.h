// JPEG decoding through the Windows Imaging Component: what a saved JPG holds,
// read back as the station's bitmap record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap_record.h"

namespace pd {

// The largest picture side and file a decode accepts: the still is 1080 x 1920.
inline constexpr uint32_t kMaxDecodedSide = 8192;
inline constexpr size_t kMaxJpegBytes = 64u << 20;

// Decodes the JPEG in `data` (`size` bytes, read once from memory) into `out`
// as 24-bit blue-green-red rows. Initialises COM for the call when the thread
// has not. False when the bytes are no JPEG the decoder reads, or the picture
// is larger than kMaxDecodedSide on a side.
bool DecodeJpeg(const uint8_t* data, size_t size, BitmapRecord& out);

}  // namespace pd
