#include "portraitdesk/imaging/pixel_recolor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "test_pictures.h"

namespace pd {
namespace {

// The recolour as the review defines it, one pixel at a time through the
// record's pixel calls.
void RecolorPixelByPixel(BitmapRecord& bitmap, const ColorSnapshot& snapshot,
                         ColorCorrection correction) {
    for (int32_t y = 0; y < snapshot.height; ++y) {
        for (int32_t x = 0; x < snapshot.width; ++x) {
            const PixelColor c = snapshot.colors[static_cast<size_t>(y) * snapshot.width + x];
            const int64_t red = std::clamp<int64_t>(int64_t{c & 0xFF} + correction.red, 0, 255);
            const int64_t blue =
                std::clamp<int64_t>(int64_t{(c >> 16) & 0xFF} + correction.blue, 0, 255);
            bitmap.SetPixel(y, x,
                            MakePixelColor(static_cast<uint8_t>(red), static_cast<uint8_t>(c >> 8),
                                           static_cast<uint8_t>(blue)));
        }
    }
}

BitmapRecord RandomBitmap(int32_t width, int32_t height, uint32_t pictureSeed) {
    std::mt19937 random(pictureSeed);
    std::vector<uint8_t> pixels(BitmapRecord::StrideFor(width) * static_cast<size_t>(height));
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
    BitmapRecord bitmap;
    bitmap.LoadDib({width, height, 24, 3782, 3782}, pixels.data(), pixels.size());
    return bitmap;
}

std::vector<uint8_t> PixelMemory(const BitmapRecord& bitmap) {
    return {bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes()};
}

TEST(ColorSnapshot, HoldsEveryPixelRowByRow) {
    const BitmapRecord bitmap = testing::PatternBitmap(7, 5);
    const ColorSnapshot snapshot = TakeColorSnapshot(bitmap);
    ASSERT_EQ(snapshot.width, 7);
    ASSERT_EQ(snapshot.height, 5);
    ASSERT_EQ(snapshot.colors.size(), 35u);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(snapshot.colors[static_cast<size_t>(y) * 7 + x], bitmap.GetPixel(y, x));
        }
    }
    BitmapRecord empty;
    EXPECT_TRUE(TakeColorSnapshot(empty).colors.empty());
}

TEST(RecolorFromSnapshot, EqualsThePerPixelDefinitionOnRandomPictures) {
    const ColorCorrection corrections[] = {
        {0, 0},
        {-50, 50},
        {50, -50},
        {13, -7},
        {-1, 1},
        {255, -255},
        {256, -256},
        {-300, 300},
        {INT32_MAX, INT32_MIN},
        {INT32_MIN, INT32_MAX},
    };
    // Odd widths exercise the row padding.
    const int32_t sizes[][2] = {{1, 1}, {5, 3}, {33, 17}, {64, 9}};
    uint32_t pictureSeed = 1;
    for (const auto& size : sizes) {
        const BitmapRecord original = RandomBitmap(size[0], size[1], pictureSeed++);
        const ColorSnapshot snapshot = TakeColorSnapshot(original);
        for (const ColorCorrection& c : corrections) {
            BitmapRecord fast = original;
            BitmapRecord reference = original;
            RecolorFromSnapshot(fast, snapshot, c);
            RecolorPixelByPixel(reference, snapshot, c);
            EXPECT_EQ(PixelMemory(fast), PixelMemory(reference))
                << size[0] << "x" << size[1] << " red " << c.red << " blue " << c.blue;
        }
    }
}

TEST(RecolorFromSnapshot, SaturatesAtTheLimitsAndLeavesGreen) {
    BitmapRecord bitmap = testing::PatternBitmap(4, 1);
    ColorSnapshot snapshot{4,
                           1,
                           {MakePixelColor(250, 7, 5), MakePixelColor(205, 0, 255),
                            MakePixelColor(206, 255, 0), MakePixelColor(0, 128, 60)}};
    RecolorFromSnapshot(bitmap, snapshot, {50, -10});
    EXPECT_EQ(bitmap.GetPixel(0, 0), MakePixelColor(255, 7, 0));
    EXPECT_EQ(bitmap.GetPixel(0, 1), MakePixelColor(255, 0, 245));
    EXPECT_EQ(bitmap.GetPixel(0, 2), MakePixelColor(255, 255, 0));
    EXPECT_EQ(bitmap.GetPixel(0, 3), MakePixelColor(50, 128, 50));
}

TEST(RecolorFromSnapshot, RepeatedCorrectionsDoNotAccumulate) {
    BitmapRecord bitmap = RandomBitmap(9, 4, 42);
    const ColorSnapshot snapshot = TakeColorSnapshot(bitmap);
    RecolorFromSnapshot(bitmap, snapshot, {30, -30});
    RecolorFromSnapshot(bitmap, snapshot, {0, 0});
    EXPECT_EQ(TakeColorSnapshot(bitmap).colors, snapshot.colors);
}

TEST(RecolorFromSnapshot, WritesOnlyWhereSnapshotAndPictureOverlap) {
    // A snapshot larger than the picture, and one claiming more rows than it holds.
    BitmapRecord small = RandomBitmap(3, 2, 7);
    BitmapRecord reference = small;
    const ColorSnapshot large = TakeColorSnapshot(RandomBitmap(6, 5, 8));
    RecolorFromSnapshot(small, large, {20, 20});
    RecolorPixelByPixel(reference, large, {20, 20});
    EXPECT_EQ(PixelMemory(small), PixelMemory(reference));

    BitmapRecord picture = RandomBitmap(4, 4, 9);
    const std::vector<uint8_t> lastRowsBefore(picture.Pixels(),
                                              picture.Pixels() + 2 * picture.Stride());
    ColorSnapshot shortSnapshot = TakeColorSnapshot(picture);
    shortSnapshot.colors.resize(8);  // two rows of four
    RecolorFromSnapshot(picture, shortSnapshot, {100, 100});
    // Rows 2 and 3 (stored first, bottom-up) are untouched.
    EXPECT_EQ(std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + 2 * picture.Stride()),
              lastRowsBefore);
}

}  // namespace
}  // namespace pd
