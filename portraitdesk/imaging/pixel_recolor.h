// The review's colour correction: the captured picture is recoloured from a
// snapshot of its original colours, so that repeated corrections never
// accumulate.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap_record.h"

namespace pd {

// The picture's colours as taken right after the crop: width x height colours,
// row by row from the top row, columns left to right.
struct ColorSnapshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<PixelColor> colors;
};

// Signed corrections added to red and blue; green is never changed.
struct ColorCorrection {
    int32_t red = 0;
    int32_t blue = 0;
};

// Reads every pixel of the picture into a snapshot (empty without a picture).
ColorSnapshot TakeColorSnapshot(const BitmapRecord& bitmap);

// For every snapshot pixel (row y, column x) writes into the bitmap at (y, x)
// red' = clamp(red + r, 0, 255), blue' = clamp(blue + b, 0, 255), green as in
// the snapshot. Pixels of the snapshot that fall outside the bitmap are
// skipped, as a per-pixel write there would do nothing. Works on whole rows;
// the result equals writing each pixel with BitmapRecord::SetPixel.
void RecolorFromSnapshot(BitmapRecord& bitmap, const ColorSnapshot& snapshot,
                         ColorCorrection correction);

}  // namespace pd
