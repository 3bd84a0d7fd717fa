#include <gtest/gtest.h>

#include "portraitdesk/imaging/bitmap_paint_win.h"
#include "tests/unit/portraitdesk/imaging/test_pictures.h"
#include "win_imaging_support.h"

namespace pd {
namespace {

constexpr PixelColor kMarker = MakePixelColor(1, 2, 3);

// A 32-bit top-down DIB section selected into a memory DC, filled with the
// marker colour, whose pixels can be read straight from memory.
class Canvas {
public:
    Canvas(int32_t width, int32_t height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
        // 0x00RRGGBB in memory order blue, green, red.
        const uint32_t marker = 0x010203;
        for (int32_t i = 0; i < width * height; ++i) bits_[i] = marker;
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    bool Ready() const { return bits_ != nullptr; }
    PixelColor At(int32_t row, int32_t column) const {
        GdiFlush();
        const uint32_t v = bits_[row * width_ + column];
        return MakePixelColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v));
    }

private:
    int32_t width_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

TEST(PaintBitmap, UnscaledSourceRectangleLandsPixelForPixel) {
    const BitmapRecord bitmap = testing::PatternBitmap(21, 17);
    Canvas canvas(40, 40);
    ASSERT_TRUE(canvas.Ready());
    // Columns 3..12 and rows 5..15 of the picture, drawn at (7, 9).
    ASSERT_TRUE(PaintBitmap(canvas.Dc(), bitmap, RECT{3, 5, 13, 16}, RECT{7, 9, 17, 20}));
    for (int32_t row = 0; row < 40; ++row) {
        for (int32_t column = 0; column < 40; ++column) {
            const bool inside = row >= 9 && row < 20 && column >= 7 && column < 17;
            const PixelColor expected =
                inside ? testing::PatternColor(row - 9 + 5, column - 7 + 3) : kMarker;
            ASSERT_EQ(canvas.At(row, column), expected) << row << "," << column;
        }
    }
}

TEST(PaintBitmap, SourcePastThePictureIsCutAndDestinationShrunk) {
    const BitmapRecord bitmap = testing::PatternBitmap(10, 8);
    Canvas canvas(20, 20);
    // Two pixels of nothing on every side at scale 1: only the picture is drawn.
    ASSERT_TRUE(PaintBitmap(canvas.Dc(), bitmap, RECT{-2, -2, 12, 10}, RECT{0, 0, 14, 12}));
    for (int32_t row = 0; row < 14; ++row) {
        for (int32_t column = 0; column < 16; ++column) {
            const bool inside = row >= 2 && row < 10 && column >= 2 && column < 12;
            const PixelColor expected =
                inside ? testing::PatternColor(row - 2, column - 2) : kMarker;
            ASSERT_EQ(canvas.At(row, column), expected) << row << "," << column;
        }
    }
}

TEST(PaintBitmap, ScalingDownKeepsTheColoursOfFlatAreas) {
    const BitmapRecord bitmap = testing::QuadrantBitmap(80, 60, 3782);
    Canvas canvas(40, 30);
    ASSERT_TRUE(PaintBitmap(canvas.Dc(), bitmap, RECT{0, 0, 80, 60}, RECT{0, 0, 40, 30}));
    const int32_t rows[] = {7, 7, 22, 22};
    const int32_t columns[] = {10, 30, 10, 30};
    for (int q = 0; q < 4; ++q) {
        EXPECT_TRUE(
            testing::CloseColors(canvas.At(rows[q], columns[q]), testing::kQuadrantColors[q], 2))
            << std::hex << canvas.At(rows[q], columns[q]);
    }
}

TEST(PaintBitmap, NothingToDrawIsReported) {
    BitmapRecord bitmap = testing::PatternBitmap(10, 8);
    Canvas canvas(10, 10);
    EXPECT_FALSE(PaintBitmap(canvas.Dc(), bitmap, RECT{10, 0, 20, 8}, RECT{0, 0, 10, 8}));
    EXPECT_FALSE(PaintBitmap(canvas.Dc(), bitmap, RECT{0, 0, 0, 8}, RECT{0, 0, 10, 8}));
    EXPECT_FALSE(PaintBitmap(canvas.Dc(), bitmap, RECT{0, 0, 10, 8}, RECT{5, 5, 5, 9}));
    bitmap.Free();
    EXPECT_FALSE(PaintBitmap(canvas.Dc(), bitmap, RECT{0, 0, 10, 8}, RECT{0, 0, 10, 8}));
    EXPECT_EQ(canvas.At(0, 0), kMarker);
}

}  // namespace
}  // namespace pd
