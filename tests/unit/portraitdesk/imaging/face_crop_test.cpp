// The capture crop geometry: the face crop box, the rectangle really cut from
// the still, the centre crop and where the result is drawn.
#include "portraitdesk/imaging/face_crop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace pd {
namespace {

// The defaults of the station: offsets 425 / 250, factors 1.83 / 1.25.
FaceCropInputs Inputs(FaceRectangle face, int32_t eyeDistance, int32_t cropSelect) {
    // Every field not set here keeps its FaceCropInputs default, so the expected boxes below
    // depend on those defaults.
    FaceCropInputs inputs;
    inputs.face = face;
    inputs.eyeDistance = eyeDistance;
    inputs.cropSelect = cropSelect;
    return inputs;
}

// A rectangle without area fails even at the origin; the cases below show the still as 1080 by
// 1920.
bool InsideStill(const CropRect& r) {
    return r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 &&
           r.left + r.width <= kStillImageWidth && r.top + r.height <= kStillImageHeight;
}

// box is the rectangle before it is fitted into the still, trimmed the one actually cut, improper
// the expected improperFacePosition flag.
struct BoxCase {
    std::string name;
    FaceRectangle face;
    int32_t eyeDistance;
    int32_t cropSelect;
    CropRect box;
    CropRect trimmed;
    bool improper;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class FaceCropBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FaceCropBoxTest, BoxAndTrimmedRectangle) {
    const BoxCase& c = GetParam();
    const FaceCropBox result = ComputeFaceCropBox(Inputs(c.face, c.eyeDistance, c.cropSelect));
    EXPECT_EQ(result.box, c.box);
    EXPECT_EQ(result.trimmed, c.trimmed);
    EXPECT_EQ(result.improperFacePosition, c.improper);
    EXPECT_TRUE(InsideStill(result.trimmed));
}

// Worked example: W is the horizontal margin plus the face width, grown to the next multiple of
// the aspect width strictly above it (595 to 596 for 4:5), and H is W times 5 / 4; left and top
// sit half the margins, rounded up, before the face: 380 - 138 = 242, 700 - 231 = 469. A face at
// the left or top edge leaves no margin there, a box past the right or bottom edge is shifted back
// (1094 - 184 back to 896), and both improper cases have a negative horizontal margin.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaceCropBoxTest,
    ::testing::Values(
        // d = 20: cv 36, ch 25, margins 461 / 275, W 595 -> 596, H 745.
        BoxCase{"WorkedExample",
                {380, 700, 700, 1100},
                140,
                1,
                {242, 469, 596, 745},
                {242, 469, 596, 745},
                false},
        // d = -7: ch = trunc(-8.75) = -8, cv = trunc(-12.81) = -12; 1:1 shows every pixel.
        BoxCase{"EyeDistanceBelow120",
                {380, 700, 700, 1100},
                113,
                3,
                {259, 493, 563, 563},
                {259, 493, 563, 563},
                false},
        BoxCase{"LeftEdgeGivesNoHorizontalMargin",
                {0, 700, 320, 1100},
                140,
                1,
                {0, 469, 324, 405},
                {0, 469, 324, 405},
                false},
        BoxCase{"TopEdgeStartsAtRowZero",
                {380, 0, 700, 400},
                140,
                1,
                {242, 0, 596, 745},
                {242, 0, 596, 745},
                false},
        // W = 250 + 350 = 600, already a multiple of 3, still grows to 603.
        BoxCase{"MultipleStillGrows",
                {400, 700, 750, 1100},
                120,
                2,
                {275, 487, 603, 804},
                {275, 487, 603, 804},
                false},
        BoxCase{"NoCroppingIsThreeByFour",
                {380, 700, 700, 1100},
                140,
                0,
                {242, 469, 597, 796},
                {242, 469, 597, 796},
                false},
        BoxCase{"CustomIsOneByOne",
                {380, 700, 700, 1100},
                140,
                5,
                {242, 469, 596, 596},
                {242, 469, 596, 596},
                false},
        // 550 + 700 >= 1080: margin 80, W 380 -> 384.
        BoxCase{"RightEdgeClamp",
                {700, 700, 1000, 1100},
                120,
                1,
                {660, 487, 384, 480},
                {660, 487, 384, 480},
                false},
        // Margin 1080 - 200 - 900 = -20: the box ends at 1094 and is shifted in.
        BoxCase{"FacePastRightEdge",
                {900, 700, 1100, 1000},
                120,
                1,
                {910, 487, 184, 230},
                {896, 487, 184, 230},
                true},
        BoxCase{"PastBottomEdgeShiftedUp",
                {380, 1500, 700, 1900},
                140,
                1,
                {242, 1269, 596, 745},
                {242, 1175, 596, 745},
                false},
        BoxCase{"LargerThanStillLimited",
                {-1000, 100, 1600, 1800},
                120,
                1,
                {-500, 50, 1604, 2005},
                {0, 0, 1080, 1920},
                false},
        // Wholly right of the still: a box without area leaves the still uncut.
        BoxCase{"FaceOutsideStill",
                {1100, 700, 1200, 1000},
                120,
                1,
                {1160, 487, -16, -20},
                {0, 0, 1080, 1920},
                true}),
    [](const auto& info) { return info.param.name; });

// Selects -1, 6 and 1000 name no format and fall back to the 3:4 box of select 0; select 5 is the
// last known one.
TEST(FaceCropBox, UnknownFormatCropsLikeNoCropping) {
    const FaceRectangle face{380, 700, 700, 1100};
    for (int32_t unknown : {-1, 6, 1000}) {
        EXPECT_EQ(ComputeFaceCropBox(Inputs(face, 140, unknown)).box,
                  ComputeFaceCropBox(Inputs(face, 140, 0)).box)
            << unknown;
    }
}

// Truncation toward zero matters below 120: -8.75 becomes -8, where rounding down would give -9
// and move the margin by one pixel.
TEST(FaceCropBox, CorrectionsTruncateTowardZero) {
    const FaceRectangle face{380, 700, 700, 1100};
    const FaceCropBox below = ComputeFaceCropBox(Inputs(face, 113, 1));
    EXPECT_EQ(below.horizontalCorrection, -8);  // 1.25 x -7 = -8.75
    EXPECT_EQ(below.verticalCorrection, -12);   // 1.83 x -7 = -12.81
    const FaceCropBox above = ComputeFaceCropBox(Inputs(face, 140, 1));
    EXPECT_EQ(above.horizontalCorrection, 25);
    EXPECT_EQ(above.verticalCorrection, 36);  // 36.6
    EXPECT_EQ(above.faceWidth, 320);
    EXPECT_EQ(above.faceHeight, 400);
}

// Each index step moves its margin by 5: horizontal 250 - 15 + 25 = 260, so W 320 + 260 = 580
// grows to 584 and left is 380 - 130; vertical 425 + 10 + 36 = 471 rounds to 472, so top is 700 -
// 236.
TEST(FaceCropBox, OperatorTrimsMoveTheMarginsFivePixelsPerStep) {
    FaceCropInputs inputs = Inputs({380, 700, 700, 1100}, 140, 1);
    inputs.horizontalIndexOffset = -3;  // Mh 260: W 580 -> 584, H 730
    inputs.verticalIndexOffset = 2;     // Mv 471 -> 472
    const FaceCropBox result = ComputeFaceCropBox(inputs);
    EXPECT_EQ(result.box, (CropRect{250, 464, 584, 730}));
}

// Whatever the camera reports, the cut rectangle lies inside the still.
TEST(FaceCropBox, TrimmedRectangleAlwaysInsideStill) {
    // The grid mixes negative, zero and huge positions, sizes and eye distances with the unknown
    // format 7, 11340 combinations; ASSERT stops at the first failure instead of repeating it.
    for (int32_t left : {-2000, -1, 0, 1, 137, 500, 1079, 1080, 3000}) {
        for (int32_t top : {-500, 0, 1, 229, 900, 1919, 5000}) {
            for (int32_t size : {-50, 0, 1, 300, 1100, 2500}) {
                for (int32_t eye : {-400, 0, 119, 120, 181, 900}) {
                    for (int32_t cropSelect : {0, 1, 3, 4, 7}) {
                        // The face is 5 / 4 as tall as wide; a negative size puts right left of
                        // left and bottom above top.
                        const FaceRectangle face{left, top, left + size, top + size * 5 / 4};
                        const FaceCropBox r = ComputeFaceCropBox(Inputs(face, eye, cropSelect));
                        ASSERT_TRUE(InsideStill(r.trimmed))
                            << left << "," << top << " size " << size << " eye " << eye;
                    }
                }
            }
        }
    }
}

TEST(FaceCropBox, ExtremeInputsDoNotOverflow) {
    // Only the trimmed rectangle is checked: with int32 limits and float factors near the float
    // maximum, the cut rectangle must still lie inside the still.
    FaceCropInputs inputs = Inputs({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MIN, 1);
    inputs.horizontalCorrectionFactor = 3.4e38f;
    inputs.verticalCorrectionFactor = -3.4e38f;
    inputs.faceHorizontalOffset = INT32_MAX;
    EXPECT_TRUE(InsideStill(ComputeFaceCropBox(inputs).trimmed));
}

TEST(FaceCropInputs, TakenFromTheSettings) {
    // Every field gets a distinct value, so a swapped assignment fails; the setting
    // autoCropHorzIndexOffset feeds horizontalIndexOffset.
    StationSettings settings;
    settings.faceVerticalOffset = 400;
    settings.faceHorizontalOffset = 260;
    settings.autoCropVerticalIndexOffset = -4;
    settings.autoCropHorzIndexOffset = 7;
    settings.faceVerticalCorrectionFactor = 2.0f;
    settings.faceHorizontalCorrectionFactor = 0.5f;
    settings.cropSelect = 4;
    const FaceCropInputs inputs = FaceCropInputsFrom(settings, {1, 2, 3, 4}, 150);
    EXPECT_EQ(inputs.face, (FaceRectangle{1, 2, 3, 4}));
    EXPECT_EQ(inputs.eyeDistance, 150);
    EXPECT_EQ(inputs.faceVerticalOffset, 400);
    EXPECT_EQ(inputs.faceHorizontalOffset, 260);
    EXPECT_EQ(inputs.verticalIndexOffset, -4);
    EXPECT_EQ(inputs.horizontalIndexOffset, 7);
    EXPECT_EQ(inputs.verticalCorrectionFactor, 2.0f);
    EXPECT_EQ(inputs.horizontalCorrectionFactor, 0.5f);
    EXPECT_EQ(inputs.cropSelect, 4);
}

TEST(FaceCropAspect, ByCropSelect) {
    // Selects 0 and 2 are both 3:4 and selects 3 and 5 both 1:1, so the formats are not one ratio
    // per index.
    const AspectRatio expected[] = {{3, 4}, {4, 5}, {3, 4}, {1, 1}, {2, 3}, {1, 1}};
    for (int32_t select = 0; select < 6; ++select) {
        EXPECT_EQ(FaceCropAspect(select), expected[select]) << select;
    }
}

struct CentreCase {
    int32_t width;
    int32_t height;
    CropRect expected;
};

TEST(CentreCrop, CentredAndLimitedToTheStill) {
    // Each rectangle is centred with truncating division: 800 by 1000 gives left (1080 - 800) / 2
    // = 140 and top (1920 - 1000) / 2 = 460. A side larger than the still is cut to it at 0 while
    // the other side is still centred, and a rectangle without area gives the whole still.
    const CentreCase cases[] = {
        {1080, 1440, {0, 240, 1080, 1440}},
        {1080, 1350, {0, 285, 1080, 1350}},
        {800, 1000, {140, 460, 800, 1000}},
        {1081, 1441, {0, 239, 1080, 1441}},  // odd excess: the division truncates
        {1200, 2400, {0, 0, 1080, 1920}},    // a custom size larger than the still
        {0, 1440, {0, 0, 1080, 1920}},       // no area: the still stays whole
        {-20, -30, {0, 0, 1080, 1920}},
    };
    for (const CentreCase& c : cases) {
        EXPECT_EQ(ComputeCentreCrop(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

TEST(CropRects, FaceCropShownAtItsSizeOnlyWhenItFits) {
    struct Case {
        int32_t width, height;
        CropRect display;
    };
    // The face crop keeps its own size only when both sides fit in 480 by 640; one pixel over on
    // either side, as in 481 by 500 or 400 by 641, stretches it to the whole area.
    const Case cases[] = {
        {596, 745, {0, 0, 480, 640}},  // stretched into the default area
        {400, 500, {0, 0, 400, 500}}, {480, 640, {0, 0, 480, 640}},
        {481, 500, {0, 0, 480, 640}}, {400, 641, {0, 0, 480, 640}},
    };
    for (const Case& c : cases) {
        // The trimmed rectangle starts at 17, 29 to show that the source rectangle drops that
        // origin and keeps only the size.
        const CropRect trimmed{17, 29, c.width, c.height};
        EXPECT_EQ(FaceCropDisplayRect(trimmed, 480, 640), c.display) << c.width << "x" << c.height;
        EXPECT_EQ(CropSourceRect(trimmed), (CropRect{0, 0, c.width, c.height}));
    }
}

TEST(CropRects, CentreCropFillsTheDisplayArea) {
    // The centre crop is drawn as the given size placed at the origin.
    EXPECT_EQ(CentreCropDisplayRect(400, 500), (CropRect{0, 0, 400, 500}));
}

}  // namespace
}  // namespace pd
