// The station's picture in memory: a 24-bit bitmap and the operations the
// capture workflow performs on it (load a DIB, trim, read and write pixels,
// free). Nothing outside the image is ever read or written: every operation
// clamps to the picture or does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pd {

// A colour as the station passes it around: red in the low byte, green in the
// next, blue in the third; the top byte is ignored on writes and 0 on reads.
using PixelColor = uint32_t;

constexpr PixelColor MakePixelColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<PixelColor>(red) | (static_cast<PixelColor>(green) << 8) |
           (static_cast<PixelColor>(blue) << 16);
}

// What the load needs to know of a device-independent bitmap header.
struct DibDescription {
    int32_t width = 0;
    int32_t height = 0;  // positive: rows stored bottom-up; negative: top-down
    int32_t bitsPerPixel = 24;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
};

// Bits of BitmapRecord::Flags().
constexpr uint32_t kBitmapAllocated = 1u << 0;  // the record holds pixel memory
constexpr uint32_t kBitmapTrimOpen = 1u << 1;   // between BeginTrim and EndTrim

class BitmapRecord {
public:
    // Copies a 24-bit DIB (rows padded to 4 bytes). Fails, leaving the record
    // as it was, when the description is not a 24-bit picture of positive size
    // or pixelBytes is too short for it.
    bool LoadDib(const DibDescription& dib, const uint8_t* pixels, size_t pixelBytes);

    // The bracket around a trim. Only the pairing is checked: BeginTrim fails
    // when a bracket is already open, EndTrim when none is.
    bool BeginTrim();
    bool EndTrim();

    // Cuts the picture to the rectangle (left column, top row, width, height;
    // rows count from the top of the picture as seen). The rectangle is first
    // intersected with the picture, so a rectangle reaching past an edge or
    // starting at a negative row or column keeps only the part inside. When the
    // intersection is empty (zero or negative size, or wholly outside) the
    // picture is left unchanged and false is returned.
    bool Trim(int32_t left, int32_t top, int32_t width, int32_t height);

    // Outside the picture (or with no picture) a read gives 0 and a write does
    // nothing.
    PixelColor GetPixel(int32_t row, int32_t column) const;
    void SetPixel(int32_t row, int32_t column, PixelColor color);

    // Gives the pixel memory back and clears kBitmapAllocated.
    void Free();

    bool IsAllocated() const { return (flags_ & kBitmapAllocated) != 0; }
    uint32_t Flags() const { return flags_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t XPelsPerMeter() const { return xPelsPerMeter_; }
    int32_t YPelsPerMeter() const { return yPelsPerMeter_; }

    // Row memory, laid out as a bottom-up 24-bit DIB: rows of Stride() bytes,
    // each pixel blue, green, red; the last row of the picture comes first.
    size_t Stride() const { return StrideFor(width_); }
    const uint8_t* Pixels() const { return pixels_.data(); }
    size_t PixelBytes() const { return pixels_.size(); }
    // Row `row` counted from the top; the caller keeps row inside 0..Height()-1.
    uint8_t* RowFromTop(int32_t row);
    const uint8_t* RowFromTop(int32_t row) const;

    static size_t StrideFor(int32_t width);

private:
    bool Contains(int32_t row, int32_t column) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t xPelsPerMeter_ = 0;
    int32_t yPelsPerMeter_ = 0;
    uint32_t flags_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace pd
