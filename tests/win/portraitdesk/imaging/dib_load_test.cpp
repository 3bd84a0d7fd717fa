#include <gtest/gtest.h>

#include "portraitdesk/imaging/dib_load_win.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "tests/unit/portraitdesk/imaging/test_pictures.h"

namespace pd {
namespace {

// The still buffer's header as the capture builds it, for a small picture.
BITMAPINFOHEADER StillHeader(int32_t width, int32_t height, WORD bits) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = 3782;
    header.biYPelsPerMeter = 3782;
    return header;
}

TEST(LoadDibSection, LoadsTheStillBufferAsDescribed) {
    const std::vector<uint8_t> pixels = testing::PatternDib(9, 6);
    BitmapRecord bitmap;
    ASSERT_TRUE(LoadDibSection(bitmap, StillHeader(9, 6, 24), pixels.data()));
    EXPECT_TRUE(bitmap.Flags() & kBitmapAllocated);
    EXPECT_EQ(bitmap.XPelsPerMeter(), 3782);
    EXPECT_EQ(TakeColorSnapshot(bitmap).colors,
              TakeColorSnapshot(testing::PatternBitmap(9, 6)).colors);

    BITMAPINFOHEADER compressed = StillHeader(9, 6, 24);
    compressed.biCompression = BI_RLE8;
    EXPECT_FALSE(LoadDibSection(bitmap, compressed, pixels.data()));
    EXPECT_FALSE(LoadDibSection(bitmap, StillHeader(9, 6, 32), pixels.data()));
}

}  // namespace
}  // namespace pd
