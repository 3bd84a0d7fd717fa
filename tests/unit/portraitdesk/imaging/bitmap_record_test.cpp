/*
 * Tests BitmapRecord: loading 24-bit DIB rows in either row order, reading and writing single
 * pixels with bounds checks, cutting the picture down with Trim inside a BeginTrim/EndTrim
 * bracket, and Free. Each picture comes from the shared pattern helpers, so any pixel can be
 * checked against PatternColor at its position. After a trim, the kept pixels must be the same
 * pattern, shifted by the kept rectangle's top-left corner. Failed operations must leave the
 * earlier picture untouched.
 */
#include "portraitdesk/imaging/bitmap_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "test_pictures.h"

namespace pd {
namespace {

using testing::PatternBitmap;
using testing::PatternColor;
using testing::PatternDib;

// Checks every pixel. The pixel at (row, column) must be the pattern pixel at (row + top, column +
// left), so a trimmed picture passes only if it is exactly the kept window of the original. ASSERT
// stops at the first mismatch.
void ExpectPatternWindow(const BitmapRecord& bitmap, int32_t left, int32_t top) {
    for (int32_t row = 0; row < bitmap.Height(); ++row) {
        for (int32_t column = 0; column < bitmap.Width(); ++column) {
            ASSERT_EQ(bitmap.GetPixel(row, column), PatternColor(row + top, column + left))
                << "row " << row << " column " << column;
        }
    }
}

TEST(BitmapRecordLoad, BottomUpAndTopDownGiveTheSamePictureAsSeen) {
    // Width 5: 15 bytes of pixels and one byte of padding per row.
    const std::vector<uint8_t> bottomUp = PatternDib(5, 3);
    std::vector<uint8_t> topDown(bottomUp.size());
    // Row r of the top-down copy is row 2 − r of the bottom-up buffer, with each 16-byte row
    // copied whole, padding included.
    for (int r = 0; r < 3; ++r) std::memcpy(&topDown[r * 16], &bottomUp[(2 - r) * 16], 16);

    for (const bool flipped : {false, true}) {
        BitmapRecord bitmap;
        const auto& pixels = flipped ? topDown : bottomUp;
        ASSERT_TRUE(
            bitmap.LoadDib({5, flipped ? -3 : 3, 24, 3782, 3900}, pixels.data(), pixels.size()));
        EXPECT_TRUE(bitmap.Flags() & kBitmapAllocated);
        EXPECT_EQ(bitmap.Width(), 5);
        EXPECT_EQ(bitmap.Height(), 3);
        // 5 pixels × 3 bytes = 15, rounded up to a multiple of 4.
        EXPECT_EQ(bitmap.Stride(), 16u);
        EXPECT_EQ(bitmap.XPelsPerMeter(), 3782);
        // The two resolutions are stored separately, so 3782 and 3900 must not be swapped.
        EXPECT_EQ(bitmap.YPelsPerMeter(), 3900);
        ExpectPatternWindow(bitmap, 0, 0);
    }
}

TEST(BitmapRecordLoad, RejectsBadDescriptionsAndKeepsThePreviousPicture) {
    const std::vector<uint8_t> pixels = PatternDib(4, 4);
    struct Case {
        DibDescription dib;
        size_t bytes;
    } cases[] = {
        {{4, 4, 32, 0, 0}, pixels.size()},   // not 24 bits
        {{0, 4, 24, 0, 0}, pixels.size()},   // no width
        {{-4, 4, 24, 0, 0}, pixels.size()},  // negative width
        {{4, 0, 24, 0, 0}, pixels.size()},   // no height
        {{4, INT32_MIN, 24, 0, 0}, pixels.size()},
        {{4, 4, 24, 0, 0}, pixels.size() - 1},  // one byte short
        {{4, 5, 24, 0, 0}, pixels.size()},      // one row short
        {{INT32_MAX, INT32_MAX, 24, 0, 0}, pixels.size()},
    };
    // Starts loaded, so every rejection can be checked to keep the 3 × 2 picture rather than free
    // it.
    BitmapRecord bitmap = PatternBitmap(3, 2);
    for (const Case& c : cases) {
        EXPECT_FALSE(bitmap.LoadDib(c.dib, pixels.data(), c.bytes));
        EXPECT_TRUE(bitmap.IsAllocated());
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Height(), 2);
        ExpectPatternWindow(bitmap, 0, 0);
    }
}

TEST(BitmapRecordPixels, ColourHasRedLowGreenNextBlueThird) {
    BitmapRecord bitmap = PatternBitmap(2, 2);
    bitmap.SetPixel(0, 1, 0xAB332211u);  // the top byte is not a colour
    // Only the low 24 bits are stored and read back.
    EXPECT_EQ(bitmap.GetPixel(0, 1), 0x00332211u);
    // In row memory (bottom-up, blue first) the top row is the last one.
    const uint8_t* p = bitmap.Pixels() + bitmap.Stride() * 1 + 3;
    // Row 0 of a 2-row bottom-up picture is memory row 1, and column 1 starts at byte 3. The bytes
    // run blue 0x33, green 0x22, red 0x11, matching red in the low byte of the colour.
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
}

TEST(BitmapRecordPixels, OutsideThePictureReadsZeroAndWritesNothing) {
    BitmapRecord bitmap = PatternBitmap(4, 3);
    // A byte copy taken before the out-of-range writes, to prove they changed nothing.
    const std::vector<uint8_t> before(bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes());
    const int32_t places[][2] = {{-1, 0}, {0, -1},        {3, 0},         {0, 4},
                                 {3, 4},  {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    for (const auto& at : places) {
        EXPECT_EQ(bitmap.GetPixel(at[0], at[1]), 0u) << at[0] << "," << at[1];
        bitmap.SetPixel(at[0], at[1], 0xFFFFFF);
    }
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes()), before);
}

TEST(BitmapRecordTrim, KeepsTheIntersectionWithThePicture) {
    struct Case {
        int32_t left, top, width, height;
        int32_t keptLeft, keptTop, keptWidth, keptHeight;
    } cases[] = {
        {2, 3, 4, 5, 2, 3, 4, 5},                  // inside
        {0, 0, 10, 8, 0, 0, 10, 8},                // the whole picture
        {-3, -2, 6, 5, 0, 0, 3, 3},                // past the top-left corner
        {7, 5, 10, 10, 7, 5, 3, 3},                // past the bottom-right corner
        {-5, -5, 100, 100, 0, 0, 10, 8},           // around the picture
        {9, 7, INT32_MAX, INT32_MAX, 9, 7, 1, 1},  // no overflow at the far edge
        {INT32_MIN, 2, INT32_MAX, 3, 0, 2, 0, 0},  // ends at column -1: nothing
    };
    for (const Case& c : cases) {
        BitmapRecord bitmap = PatternBitmap(10, 8);
        // An empty expected width means Trim must return false. The picture is then not inspected,
        // because the next test covers that case.
        const bool kept = c.keptWidth > 0;
        EXPECT_EQ(bitmap.Trim(c.left, c.top, c.width, c.height), kept) << c.left << "," << c.top;
        if (!kept) continue;
        EXPECT_EQ(bitmap.Width(), c.keptWidth);
        EXPECT_EQ(bitmap.Height(), c.keptHeight);
        // The byte count shrinks to whole padded rows of the kept height.
        EXPECT_EQ(bitmap.PixelBytes(), bitmap.Stride() * static_cast<size_t>(c.keptHeight));
        ExpectPatternWindow(bitmap, c.keptLeft, c.keptTop);
    }
}

TEST(BitmapRecordTrim, EmptyIntersectionLeavesThePictureUnchanged) {
    // Zero width, zero height, negative width, a start exactly at the right or bottom edge, and a
    // rectangle ending exactly at column 0 (−6 + 6) all intersect nothing.
    const int32_t rects[][4] = {{0, 0, 0, 5},  {0, 0, 5, 0}, {1, 1, -3, 4},
                                {10, 0, 5, 5}, {0, 8, 5, 5}, {-6, 0, 6, 8}};
    for (const auto& r : rects) {
        BitmapRecord bitmap = PatternBitmap(10, 8);
        EXPECT_FALSE(bitmap.Trim(r[0], r[1], r[2], r[3]));
        EXPECT_EQ(bitmap.Width(), 10);
        EXPECT_EQ(bitmap.Height(), 8);
        ExpectPatternWindow(bitmap, 0, 0);
    }
}

TEST(BitmapRecordTrim, BracketMustBePaired) {
    BitmapRecord bitmap = PatternBitmap(4, 4);
    // EndTrim fails with no bracket open, and a second BeginTrim fails while one is open. Trim
    // still works inside the bracket, and EndTrim clears the open flag.
    EXPECT_FALSE(bitmap.EndTrim());
    EXPECT_TRUE(bitmap.BeginTrim());
    EXPECT_FALSE(bitmap.BeginTrim());
    EXPECT_TRUE(bitmap.Trim(1, 1, 2, 2));
    EXPECT_TRUE(bitmap.EndTrim());
    EXPECT_FALSE(bitmap.Flags() & kBitmapTrimOpen);
}

TEST(BitmapRecordFree, ClearsTheAllocatedBitAndThePicture) {
    BitmapRecord bitmap = PatternBitmap(4, 4);
    bitmap.Free();
    EXPECT_EQ(bitmap.Flags() & kBitmapAllocated, 0u);
    // After Free, reads give 0, writes do nothing and Trim fails, as for out-of-range pixels.
    EXPECT_EQ(bitmap.PixelBytes(), 0u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
    bitmap.SetPixel(0, 0, 0x123456);
    EXPECT_FALSE(bitmap.Trim(0, 0, 1, 1));
    bitmap.Free();  // a second free is harmless
    EXPECT_FALSE(bitmap.IsAllocated());
}

}  // namespace
}  // namespace pd
