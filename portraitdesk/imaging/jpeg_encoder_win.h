// JPEG encoding through the Windows Imaging Component.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap_record.h"

namespace pd {

// Encodes the picture as a baseline JPEG of the given quality (1..100 %) with
// its resolution written into the file: the pels per metre of each axis as
// dots per inch (bitmap_file_save.h, DpiFromPelsPerMeter). Initialises COM for
// the call when the thread has not. False on any encoder failure.
bool EncodeJpeg(const BitmapRecord& bitmap, int32_t qualityPercent, std::vector<uint8_t>& out);

}  // namespace pd
