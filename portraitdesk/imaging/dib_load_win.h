// Loading the station's still buffer (a DIB section) into a bitmap record.
#pragma once

#include <windows.h>

#include "bitmap_record.h"

namespace pd {

// `bits` must hold the whole picture the header describes (rows padded to 4
// bytes). Only 24-bit BI_RGB pictures load; otherwise false.
bool LoadDibSection(BitmapRecord& bitmap, const BITMAPINFOHEADER& header, const void* bits);

}  // namespace pd
