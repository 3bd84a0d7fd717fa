// Small pictures for the imaging tests: every pixel's colour follows from its
// position, so any misplaced byte shows.
#pragma once

#include <cstdint>
#include <vector>

#include "portraitdesk/imaging/bitmap_record.h"

namespace pd::testing {

inline PixelColor PatternColor(int32_t row, int32_t column) {
    return MakePixelColor(static_cast<uint8_t>(row * 7 + column), static_cast<uint8_t>(100 + row),
                          static_cast<uint8_t>(200 - column * 3));
}

// A bottom-up 24-bit DIB of the pattern, rows padded to 4 bytes.
inline std::vector<uint8_t> PatternDib(int32_t width, int32_t height) {
    const size_t stride = BitmapRecord::StrideFor(width);
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height), 0xEE);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = pixels.data() + static_cast<size_t>(height - 1 - row) * stride;
        for (int32_t column = 0; column < width; ++column, p += 3) {
            const PixelColor c = PatternColor(row, column);
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
    return pixels;
}

inline BitmapRecord PatternBitmap(int32_t width, int32_t height, int32_t pelsX = 3782,
                                  int32_t pelsY = 3782) {
    const std::vector<uint8_t> pixels = PatternDib(width, height);
    BitmapRecord bitmap;
    bitmap.LoadDib({width, height, 24, pelsX, pelsY}, pixels.data(), pixels.size());
    return bitmap;
}

}  // namespace pd::testing
