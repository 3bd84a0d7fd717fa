// A read-only view of a picture as the station holds it: rows of 24- or 32-bit
// pixels in blue, green, red order, stored bottom-up (camera frames, DIBs) or
// top-down, each row `stride` bytes apart, in a buffer of `bytes` bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pd {

struct ImageView {
    static constexpr int32_t kMaxSide = 1 << 16;

    const uint8_t* pixels = nullptr;
    size_t bytes = 0;  // of the buffer at pixels
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;          // bytes from one row to the next in memory
    int32_t bytesPerPixel = 3;  // 3 (BGR) or 4 (BGRX)
    bool bottomUp = true;       // the last row of the picture comes first

    // A picture of positive size whose rows hold their pixels and lie inside the
    // buffer.
    bool Valid() const {
        if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxSide ||
            height > kMaxSide || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
            return false;
        }
        const size_t rowPixels = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
        if (stride < rowPixels || stride > bytes) return false;
        return (bytes - rowPixels) / stride >= static_cast<size_t>(height - 1);
    }
    // Row y counted from the top of the picture; the caller keeps y in 0..height-1.
    const uint8_t* RowFromTop(int32_t y) const {
        const int32_t stored = bottomUp ? height - 1 - y : y;
        return pixels + static_cast<size_t>(stored) * stride;
    }
};

// A camera frame or a BitmapRecord's rows: 24-bit, bottom-up, rows padded to 4
// bytes, in a buffer of `bytes` bytes (the view is not valid when they are short).
ImageView BottomUpBgrView(const uint8_t* pixels, size_t bytes, int32_t width, int32_t height);

// Luminance 0..255 of a blue, green, red pixel (ITU-R BT.601 weights in 8-bit
// fixed point: 77, 150, 29 of 256, rounded).
inline int32_t LumaOf(const uint8_t* bgr) {
    return (29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8;
}

}  // namespace pd
