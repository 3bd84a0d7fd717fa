/*
 * Tests BMP encoding and decoding. EncodeBmp writes a 14-byte file header and a 40-byte info
 * header, then bottom-up padded rows stored blue first. DecodeBmp must read such a file back to
 * the same pixels and resolutions, and must refuse every truncated copy and each single-byte
 * header change tried. The packed DIB form is the same bytes without the file header, and
 * DecodePackedDib takes the header size it should expect.
 */
#include <gtest/gtest.h>

#include "portraitdesk/imaging/bmp_reader.h"
#include "portraitdesk/imaging/bmp_writer.h"
#include "portraitdesk/imaging/dib_format.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "test_pictures.h"

namespace pd {
namespace {

TEST(BmpWriter, WritesTheHeadersByteByByte) {
    // The X and Y resolutions are distinct, so a swap of the two header fields would show.
    const BitmapRecord bitmap = testing::PatternBitmap(5, 3, 3782, 11820);
    const std::vector<uint8_t> file = EncodeBmp(bitmap);
    const size_t pixelBytes = 16 * 3;  // 15 bytes of pixels + 1 of padding per row
    // 54 = the 14-byte file header plus the 40-byte info header.
    ASSERT_EQ(file.size(), 54 + pixelBytes);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Offsets 2, 6 and 10 hold the total file size, the reserved field (0) and the offset of the
    // pixels (54).
    EXPECT_EQ(ReadLe32(&file[2]), file.size());
    EXPECT_EQ(ReadLe32(&file[6]), 0u);
    EXPECT_EQ(ReadLe32(&file[10]), 54u);
    EXPECT_EQ(ReadLe32(&file[14]), 40u);
    EXPECT_EQ(ReadLe32(&file[18]), 5u);
    EXPECT_EQ(ReadLe32(&file[22]), 3u);  // positive: bottom-up
    // Planes 1, 24 bits per pixel, compression 0 (uncompressed RGB), then the byte size of the
    // padded rows.
    EXPECT_EQ(ReadLe16(&file[26]), 1u);
    EXPECT_EQ(ReadLe16(&file[28]), 24u);
    EXPECT_EQ(ReadLe32(&file[30]), 0u);
    EXPECT_EQ(ReadLe32(&file[34]), pixelBytes);
    // 3782 = 0x0EC6, 11820 = 0x2E2C, little-endian.
    EXPECT_EQ(file[38], 0xC6);
    EXPECT_EQ(file[39], 0x0E);
    EXPECT_EQ(file[42], 0x2C);
    EXPECT_EQ(file[43], 0x2E);
    // The first pixel bytes are the bottom row's first pixel, blue first.
    const PixelColor bottomLeft = testing::PatternColor(2, 0);
    // In this 3-row picture the bottom row is row 2. Red is the colour's low byte, so blue (>> 16)
    // is written first and red lands two bytes later.
    EXPECT_EQ(file[54], static_cast<uint8_t>(bottomLeft >> 16));
    EXPECT_EQ(file[56], static_cast<uint8_t>(bottomLeft));
    // An empty bitmap encodes to nothing.
    EXPECT_TRUE(EncodeBmp(BitmapRecord{}).empty());
}

TEST(BmpReader, RoundTripKeepsPixelsAndResolution) {
    // The row byte counts 3, 15 and 39 need padding to 4, 16 and 40. Width 8 gives 24 bytes, which
    // needs none.
    const int32_t sizes[][2] = {{1, 1}, {5, 3}, {8, 2}, {13, 11}};
    for (const auto& size : sizes) {
        const BitmapRecord bitmap = testing::PatternBitmap(size[0], size[1], 3782, 2000);
        const std::vector<uint8_t> file = EncodeBmp(bitmap);
        BitmapRecord decoded;
        ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded));
        EXPECT_EQ(decoded.Width(), size[0]);
        EXPECT_EQ(decoded.Height(), size[1]);
        EXPECT_EQ(decoded.XPelsPerMeter(), 3782);
        EXPECT_EQ(decoded.YPelsPerMeter(), 2000);
        EXPECT_EQ(TakeColorSnapshot(decoded).colors, TakeColorSnapshot(bitmap).colors);
    }
}

TEST(BmpReader, RejectsEveryTruncationAndForeignFormats) {
    // The file is 54 + 3 × 16 = 102 bytes long.
    const std::vector<uint8_t> file = EncodeBmp(testing::PatternBitmap(5, 3));
    // Every prefix shorter than the full file fails, including complete headers with some pixel
    // rows missing.
    for (size_t size = 0; size < file.size(); ++size) {
        // A copy of exactly `size` bytes, so the sanitizer sees any read past it.
        const std::vector<uint8_t> cut(file.begin(),
                                       file.begin() + static_cast<std::ptrdiff_t>(size));
        BitmapRecord decoded;
        EXPECT_FALSE(DecodeBmp(cut.data(), cut.size(), decoded)) << size;
    }
    struct Patch {
        size_t offset;
        uint8_t value;
    } patches[] = {{0, 'X'}, {28, 32}, {26, 2}, {30, 1}, {14, 12}, {10, 10}, {10, 0xFF}};
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = file;
        bad[p.offset] = p.value;
        BitmapRecord decoded;
        EXPECT_FALSE(DecodeBmp(bad.data(), bad.size(), decoded)) << p.offset;
    }
}

TEST(PackedDib, IsTheBmpWithoutItsFileHeader) {
    const BitmapRecord bitmap = testing::PatternBitmap(6, 4);
    const std::vector<uint8_t> dib = EncodePackedDib(bitmap);
    const std::vector<uint8_t> file = EncodeBmp(bitmap);
    // Dropping the 14-byte file header from the BMP must leave exactly the packed DIB.
    EXPECT_EQ(dib, std::vector<uint8_t>(file.begin() + 14, file.end()));
    BitmapRecord decoded;
    ASSERT_TRUE(DecodePackedDib(dib.data(), dib.size(), kDibInfoHeaderSize, decoded));
    EXPECT_EQ(TakeColorSnapshot(decoded).colors, TakeColorSnapshot(bitmap).colors);
}

}  // namespace
}  // namespace pd
