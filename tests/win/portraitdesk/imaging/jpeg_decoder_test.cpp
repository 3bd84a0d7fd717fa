// Reading a JPG back: what the encoder wrote decodes to the same size,
// resolution and colours (within the loss of the encoding); bytes that are no
// JPEG are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "portraitdesk/imaging/jpeg_decoder_win.h"
#include "portraitdesk/imaging/jpeg_encoder_win.h"
#include "win_imaging_support.h"

namespace pd {
namespace {

using testing::QuadrantBitmap;
using testing::QuadrantColorAt;

int Channel(PixelColor color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

TEST(DecodeJpeg, ReadsBackWhatTheEncoderWrote) {
    const BitmapRecord picture = QuadrantBitmap(64, 48, 11811);  // 300 dpi
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeJpeg(picture, 95, file));
    BitmapRecord decoded;
    ASSERT_TRUE(DecodeJpeg(file.data(), file.size(), decoded));
    EXPECT_EQ(decoded.Width(), 64);
    EXPECT_EQ(decoded.Height(), 48);
    EXPECT_NEAR(decoded.XPelsPerMeter(), 11811, 2);
    // The middle of each quadrant, away from the edges the encoding softens.
    for (const int32_t row : {12, 36}) {
        for (const int32_t column : {16, 48}) {
            const PixelColor want = QuadrantColorAt(row, column, 64, 48);
            const PixelColor got = decoded.GetPixel(row, column);
            for (const int shift : {0, 8, 16}) {
                EXPECT_LE(std::abs(Channel(got, shift) - Channel(want, shift)), 12)
                    << row << ", " << column << " channel " << shift / 8;
            }
        }
    }
}

TEST(DecodeJpeg, RefusesWhatIsNoJpeg) {
    const std::vector<uint8_t> text = {'n', 'o', ' ', 'j', 'p', 'e', 'g'};
    BitmapRecord out;
    EXPECT_FALSE(DecodeJpeg(text.data(), text.size(), out));
    EXPECT_FALSE(DecodeJpeg(nullptr, 0, out));
    EXPECT_FALSE(DecodeJpeg(text.data(), 0, out));
    EXPECT_FALSE(out.IsAllocated());
}

}  // namespace
}  // namespace pd
