/*
 * Converts a resolution in pels per metre to the DPI written into a JPEG.
 */
#include "bitmap_file_save.h"

#include <algorithm>
#include <cmath>

namespace pd {

uint32_t DpiFromPelsPerMeter(int32_t pelsPerMeter) {
    if (pelsPerMeter <= 0) return 96;
    return std::max<uint32_t>(static_cast<uint32_t>(std::lround(pelsPerMeter * 0.0254)), 1);
}

}  // namespace pd
