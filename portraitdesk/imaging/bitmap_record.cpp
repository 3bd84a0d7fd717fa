/*
 * Holds one 24-bit picture as bottom-up DIB rows padded to 4 bytes, and every operation keeps that
 * layout. LoadDib flips top-down sources into it, Trim builds a fresh bottom-up buffer, and pixel
 * access goes through RowFromTop, which maps a row counted from the top onto the stored order.
 * Contains limits GetPixel and SetPixel to rows and columns inside the picture. Only BeginTrim and
 * EndTrim set and clear the trim flag, and Trim neither checks nor changes it.
 */
#include "bitmap_record.h"

#include <algorithm>
#include <cstring>

namespace pd {

namespace {

// Keeps one picture below 1 GiB of pixel memory, far above the 1080 x 1920
// still, so that a hostile header cannot ask for an absurd allocation.
constexpr uint64_t kMaxPixelBytes = 1ull << 30;

}  // namespace

size_t BitmapRecord::StrideFor(int32_t width) {
    if (width <= 0) return 0;
    // Three bytes a pixel rounded up to a multiple of 4: width 5 gives 15 + 3 = 18, masked down to
    // 16.
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

bool BitmapRecord::LoadDib(const DibDescription& dib, const uint8_t* pixels, size_t pixelBytes) {
    // INT32_MIN is refused because its negation below would not fit in int32_t.
    if (dib.bitsPerPixel != 24 || dib.width <= 0 || dib.height == 0 || dib.height == INT32_MIN ||
        pixels == nullptr) {
        return false;
    }
    const bool topDown = dib.height < 0;
    const int32_t rows = topDown ? -dib.height : dib.height;
    const size_t stride = StrideFor(dib.width);
    const uint64_t needed = static_cast<uint64_t>(stride) * static_cast<uint64_t>(rows);
    // Checked in 64 bits before anything is allocated or assigned, so a refusal leaves the
    // previous picture untouched.
    if (needed > kMaxPixelBytes || needed > pixelBytes) return false;

    std::vector<uint8_t> copy(static_cast<size_t>(needed));
    if (topDown) {
        // Stored bottom-up here: the first source row becomes the last one.
        for (int32_t r = 0; r < rows; ++r) {
            // With 3 rows, source row 0 lands in slot 2 and source row 2 in slot 0.
            std::memcpy(copy.data() + static_cast<size_t>(rows - 1 - r) * stride,
                        pixels + static_cast<size_t>(r) * stride, stride);
        }
    } else {
        std::memcpy(copy.data(), pixels, copy.size());
    }
    // The record changes only once the copy is complete; the resolution comes straight from the
    // description.
    pixels_ = std::move(copy);
    width_ = dib.width;
    height_ = rows;
    xPelsPerMeter_ = dib.xPelsPerMeter;
    yPelsPerMeter_ = dib.yPelsPerMeter;
    flags_ |= kBitmapAllocated;
    return true;
}

bool BitmapRecord::BeginTrim() {
    if (flags_ & kBitmapTrimOpen) return false;
    flags_ |= kBitmapTrimOpen;
    return true;
}

bool BitmapRecord::EndTrim() {
    if (!(flags_ & kBitmapTrimOpen)) return false;
    flags_ &= ~kBitmapTrimOpen;
    return true;
}

bool BitmapRecord::Trim(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!IsAllocated() || width <= 0 || height <= 0) return false;
    // 64-bit edges: left + width may not fit in 32 bits.
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t y0 = std::max<int64_t>(top, 0);
    // Example: width_ 100, left 90, width 20 gives x1 = min(110, 100) = 100, so 10 columns are
    // kept.
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(left) + width, width_);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(top) + height, height_);
    if (x0 >= x1 || y0 >= y1) return false;

    const int32_t newWidth = static_cast<int32_t>(x1 - x0);
    const int32_t newHeight = static_cast<int32_t>(y1 - y0);
    const size_t newStride = StrideFor(newWidth);
    std::vector<uint8_t> cut(newStride * static_cast<size_t>(newHeight));
    for (int32_t r = 0; r < newHeight; ++r) {
        // Rows are read from the top and written from the end of the new buffer, so the result
        // stays bottom-up; only newWidth * 3 bytes are copied, and the padding keeps the zeros the
        // vector was created with.
        const uint8_t* from = RowFromTop(static_cast<int32_t>(y0) + r) + x0 * 3;
        uint8_t* to = cut.data() + static_cast<size_t>(newHeight - 1 - r) * newStride;
        std::memcpy(to, from, static_cast<size_t>(newWidth) * 3);
    }
    pixels_ = std::move(cut);
    width_ = newWidth;
    height_ = newHeight;
    return true;
}

bool BitmapRecord::Contains(int32_t row, int32_t column) const {
    return IsAllocated() && row >= 0 && row < height_ && column >= 0 && column < width_;
}

PixelColor BitmapRecord::GetPixel(int32_t row, int32_t column) const {
    if (!Contains(row, column)) return 0;
    const uint8_t* p = RowFromTop(row) + static_cast<size_t>(column) * 3;
    // Stored blue, green, red, so p[2] is red.
    return MakePixelColor(p[2], p[1], p[0]);
}

void BitmapRecord::SetPixel(int32_t row, int32_t column, PixelColor color) {
    if (!Contains(row, column)) return;
    uint8_t* p = RowFromTop(row) + static_cast<size_t>(column) * 3;
    p[0] = static_cast<uint8_t>(color >> 16);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color);
}

void BitmapRecord::Free() {
    // Swapping with an empty vector gives the capacity back, which clear() would keep.
    std::vector<uint8_t>().swap(pixels_);
    width_ = 0;
    height_ = 0;
    flags_ &= ~kBitmapAllocated;
}

uint8_t* BitmapRecord::RowFromTop(int32_t row) {
    // Row 0 maps to the last stored row: with height 3, row 0 starts at 2 * Stride().
    return pixels_.data() + static_cast<size_t>(height_ - 1 - row) * Stride();
}

const uint8_t* BitmapRecord::RowFromTop(int32_t row) const {
    return pixels_.data() + static_cast<size_t>(height_ - 1 - row) * Stride();
}

}  // namespace pd
