// The pixel measures on small synthetic pictures.
#include "portraitdesk/photocheck/photo_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>

#include "test_picture.h"

namespace {

using pd::PixelRegion;
using photocheck_test::Bgr;
using photocheck_test::Grey;
using photocheck_test::TestPicture;

TEST(PhotoMeasures, LuminanceUsesTheBt601Weights) {
    const struct {
        Bgr colour;
        int32_t luma;
    } cases[] = {
        {Grey(0), 0},       {Grey(255), 255},
        {Grey(137), 137},   {{0, 0, 255}, 77},  // red: 77 x 255 / 256 = 76.7
        {{0, 255, 0}, 149},                     // green: 150 x 255 / 256 = 149.4
        {{255, 0, 0}, 29},                      // blue: 29 x 255 / 256 = 28.9
    };
    for (const auto& c : cases) {
        const uint8_t bgr[3] = {c.colour.b, c.colour.g, c.colour.r};
        EXPECT_EQ(pd::LumaOf(bgr), c.luma)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    }
}

TEST(PhotoMeasures, AViewIsValidOnlyWhenItsRowsLieInTheBuffer) {
    static const uint8_t buffer[64] = {};
    // 5 pixels of 3 bytes pad to rows of 16: 4 rows need 3 x 16 + 15 = 63 bytes.
    const struct {
        const char* name;
        const uint8_t* pixels;
        size_t bytes;
        int32_t width, height, bpp;
        size_t stride;
        bool valid;
    } cases[] = {
        {"exact", buffer, 63, 5, 4, 3, 16, true},
        {"one byte short", buffer, 62, 5, 4, 3, 16, false},
        {"no pixels", nullptr, 63, 5, 4, 3, 16, false},
        {"no width", buffer, 63, 0, 4, 3, 16, false},
        {"negative height", buffer, 63, 5, -4, 3, 16, false},
        {"16-bit pixels", buffer, 63, 5, 4, 2, 16, false},
        {"stride shorter than a row", buffer, 63, 6, 4, 3, 16, false},
        {"32-bit", buffer, 64, 4, 4, 4, 16, true},
        {"huge width", buffer, 64, 1 << 20, 1, 3, 3 << 20, false},
    };
    for (const auto& c : cases) {
        pd::ImageView view;
        view.pixels = c.pixels;
        view.bytes = c.bytes;
        view.width = c.width;
        view.height = c.height;
        view.bytesPerPixel = c.bpp;
        view.stride = c.stride;
        EXPECT_EQ(view.Valid(), c.valid) << c.name;
    }
    const pd::ImageView frame = pd::BottomUpBgrView(buffer, 63, 5, 4);
    EXPECT_EQ(frame.stride, 16u);
    EXPECT_TRUE(frame.Valid());
    EXPECT_FALSE(pd::BottomUpBgrView(buffer, 62, 5, 4).Valid());
    EXPECT_EQ(frame.RowFromTop(0), buffer + 48) << "bottom-up: the top row is stored last";
}

TEST(PhotoMeasures, RegionsAroundTheFaceBox) {
    const PixelRegion box{100, 200, 200, 400};  // 100 wide, 200 high
    EXPECT_EQ(pd::InnerFaceRegion(box), (PixelRegion{125, 230, 175, 370}));
    const pd::BackgroundBand band = pd::BackgroundBandAround(box);
    EXPECT_EQ(band.outer, (PixelRegion{20, 80, 280, 400}));
    EXPECT_EQ(band.inner, (PixelRegion{65, 140, 235, 400}));
    EXPECT_TRUE(pd::InnerFaceRegion({10, 10, 10, 50}).Empty());
    EXPECT_TRUE(pd::BackgroundBandAround({10, 50, 20, 40}).outer.Empty());

    const PixelRegion inner = pd::InnerFaceRegion(box);
    // About 64 samples across the eyes, and never more than kMaxSamples in the
    // region: a face record of the whole frame with eye distance 0 is sampled
    // as coarsely as its size needs.
    const struct {
        int32_t eyeDistance;
        PixelRegion region;
        int32_t step;
    } steps[] = {{-5, inner, 1},
                 {0, inner, 1},
                 {66, inner, 1},
                 {95, inner, 1},
                 {96, inner, 2},
                 {132, inner, 2},
                 {160, inner, 3},
                 {0, {0, 0, 1080, 1920}, 12},
                 {INT32_MAX, inner, 33554432},
                 {0, {0, 0, 128, 128}, 1},
                 {0, {0, 0, 129, 128}, 2}};
    for (const auto& s : steps) {
        const int32_t step = pd::FaceSampleStep(s.eyeDistance, s.region);
        EXPECT_EQ(step, s.step) << s.eyeDistance;
        const int64_t across = (s.region.Width() + step - 1) / step;
        const int64_t down = (s.region.Height() + step - 1) / step;
        EXPECT_LE(across * down, pd::kMaxSamples) << s.eyeDistance;
    }
}

struct LightCase {
    const char* name;
    std::function<void(TestPicture&)> paint;  // on a 40 x 30 picture of grey 100
    PixelRegion region;
    int32_t step;
    double mean, clippedPct, crushedPct, left, right;
};

TEST(PhotoMeasures, FaceLightOfTheRegion) {
    const PixelRegion whole{0, 0, 40, 30};
    const LightCase cases[] = {
        {"uniform", [](TestPicture&) {}, whole, 1, 100, 0, 0, 100, 100},
        {"halves",
         [](TestPicture& p) {
             p.Fill(0, 0, 20, 30, Grey(50));
             p.Fill(20, 0, 40, 30, Grey(150));
         },
         whole, 1, 100, 0, 0, 50, 150},
        // Three rows of thirty are 10 %; 250 is clipped, 249 is not.
        {"clipped at 250", [](TestPicture& p) { p.Fill(0, 0, 40, 3, Grey(250)); }, whole, 1, 115,
         10, 0, 115, 115},
        {"249 is not clipped", [](TestPicture& p) { p.Fill(0, 0, 40, 3, Grey(249)); }, whole, 1,
         114.9, 0, 0, 114.9, 114.9},
        // 16 is crushed, 17 is not.
        {"crushed at 16", [](TestPicture& p) { p.Fill(0, 27, 40, 30, Grey(16)); }, whole, 1, 91.6,
         0, 10, 91.6, 91.6},
        {"17 is not crushed", [](TestPicture& p) { p.Fill(0, 27, 40, 30, Grey(17)); }, whole, 1,
         91.7, 0, 0, 91.7, 91.7},
        // Every second column from the region's left edge: only the even ones.
        {"step 2 samples the even columns",
         [](TestPicture& p) {
             for (int32_t x = 1; x < 40; x += 2) p.Fill(x, 0, x + 1, 30, Grey(0));
         },
         whole, 2, 100, 0, 0, 100, 100},
        // The centre line of columns 10..29 lies between 19 and 20.
        {"halves of a sub-region",
         [](TestPicture& p) { p.Fill(10, 0, 20, 30, Grey(60)); },
         {10, 5, 30, 25},
         1,
         80,
         0,
         0,
         60,
         100},
        // A region reaching far past the picture measures the part inside.
        {"region past every edge",
         [](TestPicture& p) { p.Fill(0, 0, 40, 30, Grey(70)); },
         {-1000, INT_MIN / 2, 5000, INT_MAX / 2},
         1,
         70,
         0,
         0,
         70,
         70},
    };
    for (int32_t bpp : {3, 4}) {
        for (bool bottomUp : {true, false}) {
            for (const LightCase& c : cases) {
                TestPicture picture(40, 30, Grey(100), bpp, bottomUp);
                c.paint(picture);
                const pd::FaceLight light = pd::MeasureFaceLight(picture.View(), c.region, c.step);
                const std::string context = std::string(c.name) + " bpp " + std::to_string(bpp) +
                                            (bottomUp ? " up" : " down");
                ASSERT_GT(light.samples, 0) << context;
                EXPECT_NEAR(light.meanLuma, c.mean, 1e-9) << context;
                EXPECT_NEAR(light.clippedPct, c.clippedPct, 1e-9) << context;
                EXPECT_NEAR(light.crushedPct, c.crushedPct, 1e-9) << context;
                EXPECT_NEAR(light.leftLuma, c.left, 1e-9) << context;
                EXPECT_NEAR(light.rightLuma, c.right, 1e-9) << context;
            }
        }
    }
}

TEST(PhotoMeasures, SkinColourFromTheMiddleHalfOfTheBrighterHalf) {
    // A 40 x 30 face region: skin with a dark feature and a bright highlight on
    // each half; one half in a weaker light. The skin colour is the lit half's
    // skin, whichever half that is and however dim the other.
    const Bgr skin{140, 160, 200};
    const auto dim = [](Bgr c, double by) {
        return Bgr{static_cast<uint8_t>(c.b * by), static_cast<uint8_t>(c.g * by),
                   static_cast<uint8_t>(c.r * by)};
    };
    const struct {
        const char* name;
        double left, right;  // light on each half
    } cases[] = {
        {"evenly lit", 1, 1}, {"light from the left", 1, 0.5}, {"light from the right", 0.3, 1}};
    for (const auto& c : cases) {
        TestPicture picture(40, 30, skin);
        for (const auto& [x0, light] : {std::pair{0, c.left}, std::pair{20, c.right}}) {
            picture.Fill(x0, 0, x0 + 20, 30, dim(skin, light));
            picture.Fill(x0 + 2, 4, x0 + 8, 10, dim(Grey(30), light));     // an eye, a brow
            picture.Fill(x0 + 12, 4, x0 + 18, 10, dim(Grey(245), light));  // a highlight
        }
        const pd::FaceLight light = pd::MeasureFaceLight(picture.View(), {0, 0, 40, 30}, 1);
        EXPECT_NEAR(light.skinRed, 200, 1e-9) << c.name;
        EXPECT_NEAR(light.skinGreen, 160, 1e-9) << c.name;
        EXPECT_NEAR(light.skinBlue, 140, 1e-9) << c.name;
    }
    // A region one column wide has only its centre column: its colour.
    TestPicture column(40, 30, skin);
    const pd::FaceLight one = pd::MeasureFaceLight(column.View(), {7, 0, 8, 30}, 1);
    EXPECT_NEAR(one.skinRed, 200, 1e-9);
    EXPECT_NEAR(one.skinBlue, 140, 1e-9);
}

TEST(PhotoMeasures, NothingToMeasureOutsideThePicture) {
    TestPicture picture(40, 30);
    EXPECT_EQ(pd::MeasureFaceLight(picture.View(), {40, 0, 80, 30}, 1).samples, 0);
    EXPECT_EQ(pd::MeasureFaceLight(picture.View(), {0, 0, 40, 30}, 0).samples, 0);
    EXPECT_EQ(pd::MeasureFaceLight(pd::ImageView{}, {0, 0, 40, 30}, 1).samples, 0);
    EXPECT_LT(pd::EdgeSteepness(picture.View(), {-50, -50, 1, 30}, 1), 0);
    EXPECT_EQ(pd::MeasureBackground(picture.View(), pd::BackgroundBandAround({100, 100, 120, 130}),
                                    {0, 0, 40, 30}, 1)
                  .samples,
              0);
}

// A 60 x 60 picture with the face box (20, 20)-(40, 40): the band is (4, 8)-(56, 40)
// without (13, 14)-(47, 40), symmetric about the column line x = 30. The part
// left out less the face box is compared with its mirror image: column x with
// column 59 - x, 242 pairs (columns 30..46 of rows 14..19, 40..46 of rows 20..39).
struct BackgroundCase {
    const char* name;
    std::function<void(TestPicture&)> paint;
    PixelRegion limit;
    int32_t step;
    double mean, unevenness, edgesPct, colourSpread, chroma;
    double shadowPct = 0;
};

TEST(PhotoMeasures, BackgroundAroundTheHead) {
    const PixelRegion box{20, 20, 40, 40};
    const PixelRegion all{0, 0, 60, 60};
    auto noisyFace = [](TestPicture& p) {
        for (int32_t y = 17; y < 60; ++y) {
            for (int32_t x = 16; x < 44; ++x) p.Set(x, y, Grey((x + y) % 2 ? 0 : 255));
        }
    };
    // R 220, G 200, B 180: luminance (29 x 180 + 150 x 200 + 77 x 220 + 128) / 256 = 204;
    // colour differences B - Y = -24, R - Y = 16, mean chroma sqrt(24^2 + 16^2).
    const Bgr warm{180, 200, 220};
    const BackgroundCase cases[] = {
        {"plain", [](TestPicture&) {}, all, 1, 200, 0, 0, 0, 0},
        // Not to the wall's measures; but the part left out for the hair differs
        // from its mirror image in the 122 pairs of columns 30..43 from row 17.
        {"the head and below it do not count", noisyFace, all, 1, 200, 0, 0, 0, 0,
         100.0 * 122 / 242},
        {"hair alike on both sides is no shadow",
         [](TestPicture& p) {
             p.Fill(15, 16, 45, 40, Grey(40));
             p.Fill(17, 18, 43, 40, Grey(120));
         },
         all, 1, 200, 0, 0, 0, 0, 0},
        // 4 columns of 20 rows: 80 of 242 pairs; at 150 it has 0.75 of the wall's
        // light, at 170 0.85 (not a shadow, as a fall-off is not).
        {"a shadow close beside the head, where hair may be",
         [](TestPicture& p) { p.Fill(43, 20, 47, 40, Grey(150)); }, all, 1, 200, 0, 0, 0, 0,
         100.0 * 80 / 242},
        {"the same on the left", [](TestPicture& p) { p.Fill(13, 20, 17, 40, Grey(150)); }, all, 1,
         200, 0, 0, 0, 0, 100.0 * 80 / 242},
        {"a faint one is none", [](TestPicture& p) { p.Fill(43, 20, 47, 40, Grey(170)); }, all, 1,
         200, 0, 0, 0, 0, 0},
        {"a dark side without a lit mirror is none: both dark",
         [](TestPicture& p) {
             p.Fill(13, 20, 17, 40, Grey(100));
             p.Fill(43, 20, 47, 40, Grey(150));
         },
         all, 1, 200, 0, 0, 0, 0, 0},
        {"without its mirror in the crop, nothing is compared",
         [](TestPicture& p) { p.Fill(43, 20, 47, 40, Grey(150)); },
         {30, 0, 60, 60},
         1,
         200,
         0,
         0,
         0,
         0,
         0},
        {"a smooth fall-off across the wall is no unevenness",
         [](TestPicture& p) {
             for (int32_t x = 0; x < 60; ++x) p.Fill(x, 0, x + 1, 60, Grey(150 + x));
         },
         all, 1, 179.5, 0, 0, 0, 0},
        {"a fall-off down the wall neither",
         [](TestPicture& p) {
             for (int32_t y = 0; y < 60; ++y) p.Fill(0, y, 60, y + 1, Grey(100 + 2 * y));
         },
         all, 1, -1, 0, 0, 0, 0},
        {"a shadow beside the head: uneven, and an edge where it starts",
         [](TestPicture& p) { p.Fill(48, 0, 60, 60, Grey(150)); }, all, 1, -1, -1, -1, 0, 0},
        {"tinted", [&](TestPicture& p) { p.Fill(0, 0, 60, 60, warm); }, all, 1, 204, 0, 0, 0,
         std::sqrt(24.0 * 24 + 16 * 16)},
        {"two tints of one luminance: colour spread only",
         [&](TestPicture& p) {
             p.Fill(0, 0, 30, 60, warm);
             p.Fill(30, 0, 60, 60, Bgr{228, 200, 204});  // B 228 R 204: Y 204, B-Y 24, R-Y 0
         },
         all, 1, 204, 0, 0, std::sqrt(24.0 * 24 + 8 * 8), 8},
        {"the crop limits the band",
         [](TestPicture& p) { p.Fill(0, 0, 30, 60, Grey(0)); },
         {30, 0, 60, 60},
         1,
         200,
         0,
         0,
         0,
         0},
        // The mirror of an even column is an odd one: every pair differs.
        {"step 2 samples the even columns",
         [](TestPicture& p) {
             for (int32_t x = 5; x < 60; x += 2) p.Fill(x, 0, x + 1, 60, Grey(0));
         },
         all, 2, 200, 0, 0, 0, 0, 100},
    };
    for (const BackgroundCase& c : cases) {
        TestPicture picture(60, 60, Grey(200));
        c.paint(picture);
        const pd::BackgroundStats stats =
            pd::MeasureBackground(picture.View(), pd::BackgroundBandAround(box), c.limit, c.step);
        ASSERT_GT(stats.samples, 0) << c.name;
        // -1: some, more than a plain wall's (checked below).
        if (c.mean >= 0) {
            EXPECT_NEAR(stats.meanLuma, c.mean, 1e-9) << c.name;
        }
        if (c.unevenness >= 0) {
            EXPECT_NEAR(stats.unevenness, c.unevenness, 1e-6) << c.name;
        } else {
            EXPECT_GT(stats.unevenness, 10) << c.name;
        }
        if (c.edgesPct >= 0) {
            EXPECT_NEAR(stats.edgesPct, c.edgesPct, 1e-9) << c.name;
        } else {
            EXPECT_GT(stats.edgesPct, 1) << c.name;
        }
        EXPECT_NEAR(stats.colourSpread, c.colourSpread, 1e-6) << c.name;
        EXPECT_NEAR(stats.meanChroma, c.chroma, 1e-6) << c.name;
        EXPECT_NEAR(stats.shadowPct, c.shadowPct, 1e-9) << c.name;
    }
}

TEST(PhotoMeasures, EdgeSteepnessOfAnEdgeAtItsContrastAndBlur) {
    // A 40 x 40 picture, dark left of column 20, light from it; the edge spread
    // over `ramp` columns. Its steepness is 1 / ramp at any contrast.
    const struct {
        int32_t dark, light, ramp;
        double steepness;
    } cases[] = {{0, 200, 1, 1.0},   {90, 130, 1, 1.0},    {0, 200, 4, 0.25},
                 {90, 130, 4, 0.25}, {0, 240, 7, 1 / 7.0}, {40, 70, 1, 1.0}};
    for (const auto& c : cases) {
        TestPicture picture(40, 40, Grey(static_cast<uint8_t>(c.light)));
        for (int32_t x = 0; x < 20; ++x) {
            const int32_t into = std::clamp(x - (20 - c.ramp), 0, c.ramp);  // steps taken
            const int32_t v = c.dark + (c.light - c.dark) * into / c.ramp;
            picture.Fill(x, 0, x + 1, 40, Grey(static_cast<uint8_t>(v)));
        }
        // Windows starting anywhere up to 8 columns before the edge hold all of it
        // only when the ramp fits; the strongest quarter are those.
        EXPECT_NEAR(pd::EdgeSteepness(picture.View(), {0, 0, 40, 40}, 1), c.steepness, 0.02)
            << c.dark << ".." << c.light << " over " << c.ramp;
    }
    const TestPicture flat(40, 40, Grey(77));
    EXPECT_LT(pd::EdgeSteepness(flat.View(), {0, 0, 40, 40}, 1), 0) << "no edge, no measure";
    TestPicture faint(40, 40, Grey(100));
    faint.Fill(0, 0, 20, 40, Grey(100 - pd::kEdgeMinChange + 1));
    EXPECT_LT(pd::EdgeSteepness(faint.View(), {0, 0, 40, 40}, 1), 0) << "below the least change";
}

}  // namespace
