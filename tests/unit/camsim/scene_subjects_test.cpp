// Who stands in front of the simulated camera and the wall behind them: the skin
// tones by their documented colours and reflectance, the hair's reach, the wall's
// tint, light fall-off and the subject's shadow, the contrast and the sensor noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camsim/scene_renderer.h"
#include "camsim_test_support.h"
#include "portraitdesk/photocheck/skin_tones.h"

namespace {

using camsim::Backdrop;
using camsim::SceneFaults;
using camsim_test::PixelAt;
using camsim_test::Rgb;

constexpr int32_t kWidth = 540;
constexpr int32_t kHeight = 960;
constexpr int32_t kZoom = 8857;  // eye distance 66 in a preview frame

// In front of the plain wall unless the faults name another backdrop.
camsim::SceneState Scene(SceneFaults faults, uint64_t timeMs = 0) {
    camsim::SceneState scene;
    scene.zoom = kZoom;
    scene.timeMs = timeMs;
    faults.backdrop = faults.backdrop == Backdrop::kChecker ? Backdrop::kPlain : faults.backdrop;
    scene.faults = faults;
    return scene;
}

std::vector<uint8_t> Render(const camsim::SceneState& scene) {
    std::vector<uint8_t> pixels(camsim::FrameBytes(scene));
    camsim::RenderScene(scene, pixels.data());
    return pixels;
}

Rgb At(const std::vector<uint8_t>& frame, int32_t x, int32_t y) {
    return PixelAt(frame, kWidth, kHeight, x, y);
}

bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Where the face is: its box, the eye distance, its centre column and the eye line.
struct FaceGeometry {
    camsim::FaceRecord box;
    int32_t eye, centreX, eyeY;
};
FaceGeometry Geometry(const SceneFaults& faults = {}) {
    const camsim::FaceRecord f = camsim::DescribeFace(Scene(faults));
    const int32_t eye = f.eyeX1 - f.eyeX2;
    // The box is 3 eye distances high, its top 1.4 above the eye line.
    return {f, eye, (f.eyeX1 + f.eyeX2) / 2, f.top + eye * 14 / 10};
}

// The README's table: lit so that the plain wall reads 222, each tone's skin reads
// 222 x its reflectance per channel; tone 0 is the usual skin.
TEST(SceneSubjects, SkinTonesTakeTheirDocumentedReflectance) {
    const struct {
        int32_t tone;
        double red, green, blue;  // reflectance
        Rgb skin;                 // at light 1
    } tones[] = {
        {0, 226 / 222.0, 174 / 222.0, 142 / 222.0, {226, 174, 142}},
        {1, 0.98, 0.84, 0.74, {218, 186, 164}},
        {2, 0.92, 0.72, 0.58, {204, 160, 129}},
        {3, 0.78, 0.56, 0.42, {173, 124, 93}},
        {4, 0.62, 0.42, 0.30, {138, 93, 67}},
        {5, 0.42, 0.28, 0.20, {93, 62, 44}},
        {6, 0.26, 0.17, 0.13, {58, 38, 29}},
    };
    const FaceGeometry g = Geometry();
    const int32_t cheekX = g.centreX - g.eye * 6 / 10;
    const int32_t cheekY = g.eyeY + g.eye / 2;
    const int32_t noseY = g.eyeY + g.eye * 35 / 100;
    const auto usual = Render(Scene({}));
    const Rgb usualNose = At(usual, g.centreX, noseY);
    for (const auto& t : tones) {
        SCOPED_TRACE(t.tone);
        SceneFaults faults;
        faults.skinTone = t.tone;
        const auto frame = Render(Scene(faults));
        const Rgb cheek = At(frame, cheekX, cheekY);
        EXPECT_TRUE(Same(cheek, t.skin)) << cheek.r << "," << cheek.g << "," << cheek.b;
        // Against the wall at half the light too, to the rounding of a level.
        faults.light = 0.5;
        const auto dim = Render(Scene(faults));
        const Rgb dimCheek = At(dim, cheekX, cheekY);
        const Rgb dimWall = At(dim, 4, 4);
        EXPECT_EQ(dimWall.g, 111);
        EXPECT_NEAR(dimCheek.r / 111.0, t.red, 0.5 / 111);
        EXPECT_NEAR(dimCheek.g / 111.0, t.green, 0.5 / 111);
        EXPECT_NEAR(dimCheek.b / 111.0, t.blue, 0.5 / 111);
        // The shaded skin keeps its ratio to the skin, per channel.
        const Rgb nose = At(frame, g.centreX, noseY);
        EXPECT_NEAR(nose.r, usualNose.r * t.red * 222 / 226, 1.0);
        EXPECT_NEAR(nose.g, usualNose.g * t.green * 222 / 174, 1.0);
        EXPECT_NEAR(nose.b, usualNose.b * t.blue * 222 / 142, 1.0);
        // The tone changes the skin only: hair, eyes and wall stay.
        for (auto [x, y] : {std::pair{g.centreX, g.box.top - 3}, {g.box.eyeX1, g.eyeY}, {4, 4}}) {
            EXPECT_TRUE(Same(At(frame, x, y), At(usual, x, y))) << x << "," << y;
        }
    }
}

// The photo check is built against the same tones: the two tables stay one.
TEST(SceneSubjects, SkinTonesAreThePhotoChecksTones) {
    ASSERT_EQ(camsim::kSkinTones.size(), pd::kSkinTones.size());
    for (size_t i = 0; i < camsim::kSkinTones.size(); ++i) {
        EXPECT_EQ(camsim::kSkinTones[i].red, pd::kSkinTones[i].red) << pd::kSkinTones[i].name;
        EXPECT_EQ(camsim::kSkinTones[i].green, pd::kSkinTones[i].green) << pd::kSkinTones[i].name;
        EXPECT_EQ(camsim::kSkinTones[i].blue, pd::kSkinTones[i].blue) << pd::kSkinTones[i].name;
    }
}

bool IsHair(Rgb c) { return c.r == 62 && c.g == 42 && c.b == 30; }
bool IsWall(Rgb c) { return c.r == 222 && c.g == 222 && c.b == 222; }

// The top row of the run of hair in column x that ends just above row `below`.
int32_t HairTop(const std::vector<uint8_t>& frame, int32_t x, int32_t below) {
    int32_t y = below;
    while (y > 0 && IsHair(At(frame, x, y - 1))) --y;
    return y;
}

TEST(SceneSubjects, HairCoversTheStatedRowsAboveAndColumnsBesideTheFaceBox) {
    const FaceGeometry g = Geometry();
    const int32_t boxHeight = g.box.bottom - g.box.top;
    const int32_t boxWidth = g.box.right - g.box.left;
    for (double above : {0.0, 10.0, 25.0, 40.0}) {
        for (double beside : {0.0, 20.0, 35.0}) {
            SCOPED_TRACE(testing::Message() << "above " << above << " beside " << beside);
            SceneFaults faults;
            faults.hairAbovePct = above;
            faults.hairBesidePct = beside;
            const auto frame = Render(Scene(faults));
            // Straight up from the box's top: hair to the stated height, then wall.
            const int32_t top = HairTop(frame, g.centreX, g.box.top);
            EXPECT_NEAR(g.box.top - top, above / 100 * boxHeight, 1.0);
            EXPECT_TRUE(IsWall(At(frame, g.centreX, top - 1)));
            // Beside the face just above the eye line (over the ears): hair from the
            // box's sides out to the stated width, then wall.
            const int32_t y = g.eyeY - g.eye / 10;
            const double reach = beside / 100 * boxWidth;
            for (int32_t side : {-1, 1}) {
                const int32_t edge = side > 0 ? g.box.right : g.box.left;
                int32_t x = edge + side;
                int32_t covered = 0;
                while (IsHair(At(frame, x, y))) {
                    x += side;
                    ++covered;
                }
                EXPECT_NEAR(covered, reach, 1.5) << "side " << side;
                EXPECT_TRUE(IsWall(At(frame, x, y))) << "side " << side;
            }
        }
    }
    // The face record does not move with the hair.
    SceneFaults tall;
    tall.hairAbovePct = 40;
    const camsim::FaceRecord f = camsim::DescribeFace(Scene(tall));
    EXPECT_EQ(f.top, g.box.top);
    EXPECT_EQ(f.left, g.box.left);
}

TEST(SceneSubjects, WallLightFallsOffSmoothlyAndLeavesTheSubject) {
    SceneFaults faults;
    faults.wallLightLeft = 200.0 / 222;
    faults.wallLightRight = 245.0 / 222;
    const auto frame = Render(Scene(faults));
    const auto even = Render(Scene({}));
    for (int32_t y : {4, 300, 900}) {
        EXPECT_EQ(At(frame, 0, y).g, 200);
        EXPECT_EQ(At(frame, kWidth - 1, y).g, 245);
    }
    // Row 4 is all wall: it rises left to right by at most one level a column.
    for (int32_t x = 1; x < kWidth; ++x) {
        const int step = At(frame, x, 4).g - At(frame, x - 1, 4).g;
        ASSERT_GE(step, 0) << x;
        ASSERT_LE(step, 1) << x;
    }
    const FaceGeometry g = Geometry();
    EXPECT_TRUE(
        Same(At(frame, g.centreX, g.eyeY + g.eye / 2), At(even, g.centreX, g.eyeY + g.eye / 2)));
    // On the tiled wall too, with each tile's colour scaled alike.
    SceneFaults tiled = faults;
    tiled.backdrop = Backdrop::kBusy;
    const auto busy = Render(Scene(tiled));
    SceneFaults busyEven;
    busyEven.backdrop = Backdrop::kBusy;
    const auto busyFlat = Render(Scene(busyEven));
    EXPECT_NEAR(At(busy, 2, 4).g, At(busyFlat, 2, 4).g * 200.0 / 222, 1.0);
    EXPECT_NEAR(At(busy, kWidth - 2, 4).g, At(busyFlat, kWidth - 2, 4).g * 245.0 / 222, 1.0);
}

TEST(SceneSubjects, WallTintColoursTheWallOnly) {
    SceneFaults faults;
    faults.wallColour = std::array<uint8_t, 3>{200, 220, 240};
    const auto frame = Render(Scene(faults));
    const auto grey = Render(Scene({}));
    EXPECT_TRUE(Same(At(frame, 4, 4), Rgb{200, 220, 240}));
    const FaceGeometry g = Geometry();
    EXPECT_TRUE(
        Same(At(frame, g.centreX, g.eyeY + g.eye / 2), At(grey, g.centreX, g.eyeY + g.eye / 2)));
    // The light still scales the tinted wall.
    faults.light = 0.5;
    EXPECT_TRUE(Same(At(Render(Scene(faults)), 4, 4), Rgb{100, 110, 120}));
}

TEST(SceneSubjects, ShadowDimsTheWallBesideTheSubjectOnItsSide) {
    SceneFaults faults;
    faults.shadowDepth = 0.4;
    faults.shadowXPct = 5;  // 27 px to the right
    faults.shadowYPct = 0;
    const auto frame = Render(Scene(faults));
    const auto clean = Render(Scene({}));
    const FaceGeometry g = Geometry();
    const int32_t y = g.eyeY - g.eye;  // beside the crown
    const int32_t hairRight = [&] {
        int32_t x = g.centreX;
        while (!IsWall(At(clean, x, y))) ++x;
        return x;
    }();
    const int32_t hairLeft = 2 * g.centreX - hairRight;
    EXPECT_TRUE(Same(At(frame, hairRight + 10, y), Rgb{133, 133, 133}));  // 222 x 0.6
    EXPECT_TRUE(IsWall(At(frame, hairRight + 40, y)));
    EXPECT_TRUE(IsWall(At(frame, hairLeft - 10, y)));
    // The subject is drawn over its shadow.
    EXPECT_TRUE(
        Same(At(frame, g.centreX, g.eyeY + g.eye / 2), At(clean, g.centreX, g.eyeY + g.eye / 2)));
}

TEST(SceneSubjects, SubjectCastTintsTheSubjectAndNotTheWall) {
    SceneFaults faults;
    faults.subjectCastRed = 1.1;
    faults.subjectCastBlue = 0.8;
    const auto frame = Render(Scene(faults));
    const FaceGeometry g = Geometry();
    EXPECT_TRUE(IsWall(At(frame, 4, 4)));
    // Skin 226, 174, 142 -> 248.6, 174, 113.6.
    EXPECT_TRUE(
        Same(At(frame, g.centreX - g.eye * 6 / 10, g.eyeY + g.eye / 2), Rgb{249, 174, 114}));
}

TEST(SceneSubjects, ContrastPullsEveryColourTowardsTheWall) {
    SceneFaults faults;
    faults.contrast = 0.3;
    const auto frame = Render(Scene(faults));
    const FaceGeometry g = Geometry();
    EXPECT_TRUE(IsWall(At(frame, 4, 4)));
    // Hair 62, 42, 30 -> 222 + 0.3 x (c - 222).
    EXPECT_TRUE(Same(At(frame, g.centreX, g.box.top - 3), Rgb{174, 168, 164}));
    // Skin 226, 174, 142 -> 223.2, 207.6, 198.
    EXPECT_TRUE(
        Same(At(frame, g.centreX - g.eye * 6 / 10, g.eyeY + g.eye / 2), Rgb{223, 208, 198}));
}

TEST(SceneSubjects, SensorNoiseHasItsSigmaAndRepeatsForItsSeedAndTime) {
    const auto clean = Render(Scene({}));
    for (double sigma : {3.0, 12.0}) {
        SceneFaults faults;
        faults.noiseSigma = sigma;
        faults.noiseSeed = 7;
        const auto noisy = Render(Scene(faults, 500));
        // Over the wall's top 200 rows (no clipping at 222 for these sigmas).
        double sum = 0;
        double squares = 0;
        const size_t count = static_cast<size_t>(kWidth) * 200 * 3;
        const size_t topRows = clean.size() - count;
        for (size_t i = topRows; i < clean.size(); ++i) {
            const double d = static_cast<double>(noisy[i]) - clean[i];
            sum += d;
            squares += d * d;
        }
        const double mean = sum / count;
        // Rounding to whole levels adds 1/12 to the variance.
        EXPECT_NEAR(mean, 0, 0.02 * sigma) << sigma;
        EXPECT_NEAR(std::sqrt(squares / count - mean * mean), std::sqrt(sigma * sigma + 1.0 / 12),
                    0.03 * sigma)
            << sigma;
        EXPECT_EQ(Render(Scene(faults, 500)), noisy) << "the same seed and time";
        EXPECT_NE(Render(Scene(faults, 540)), noisy) << "another frame time";
        faults.noiseSeed = 8;
        EXPECT_NE(Render(Scene(faults, 500)), noisy) << "another seed";
    }
}

}  // namespace
