// The checks against their bands: each limit just inside and just outside, the
// hint of each side, and the order of the live line.
#include "portraitdesk/photocheck/photo_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "test_picture.h"

namespace {

using pd::CheckId;
using pd::CheckState;
using photocheck_test::Bgr;
using photocheck_test::Grey;
using photocheck_test::TestPicture;

// A 200 x 300 portrait: backdrop grey 200, face box (70, 90)-(130, 180) of grey 150,
// 15 rows above the centre of the crop (0, 0, 200, 300); eye distance 33 picture
// pixels (one sample per pixel) of 4 still pixels each, 132 against a target of 130.
// The inner face region is (85, 104)-(115, 166). A flat face has no detail, so
// the sharpness band starts at 0 unless a case says otherwise.
constexpr pd::FaceRectangle kFaceBox{70, 90, 130, 180};

struct Portrait {
    TestPicture picture{200, 300, Grey(200)};
    pd::PhotoCheckInput input;
    pd::PhotoCheckBands bands;

    Portrait() {
        picture.Fill(70, 90, 130, 180, Grey(150));
        input.face.found = true;
        input.face.box = kFaceBox;
        input.face.eyeDistance = 33;
        input.crop = {0, 0, 200, 300};
        input.stillPixelsPer = 4;
        input.eyeWidthTarget = 130;  // band 128.8 .. 135.2
        bands.sharpness.min = 0;
    }
    pd::PhotoCheckReport Run() {
        input.image = picture.View();
        return pd::RunPhotoCheck(input, bands);
    }
};

struct EdgeCase {
    const char* name;
    std::function<void(Portrait&)> setUp;
    CheckId check;
    CheckState state;
    const char* hint;  // "" when it passes
};

void ExpectCase(const EdgeCase& c) {
    Portrait portrait;
    c.setUp(portrait);
    const pd::PhotoCheckReport report = portrait.Run();
    const pd::CheckResult& result = report[c.check];
    EXPECT_EQ(static_cast<int>(result.state), static_cast<int>(c.state))
        << c.name << ": " << pd::DescribeCheck(result);
    EXPECT_STREQ(result.hint, c.hint) << c.name;
    // Every other check of the portrait passes: each band moved concerns its check.
    for (const pd::CheckResult& other : report.checks) {
        if (other.id != c.check) {
            EXPECT_FALSE(other.Failed()) << c.name << ": " << pd::DescribeCheck(other);
        }
    }
}

// Moves the face by (dx, dy) and gives it a height, in the record and the picture.
void Place(Portrait& p, int32_t dx, int32_t dy, int32_t height = 90) {
    p.input.face.box = {kFaceBox.left + dx, kFaceBox.top + dy, kFaceBox.right + dx,
                        kFaceBox.top + dy + height};
    const pd::FaceRectangle& b = p.input.face.box;
    p.picture.Fill(0, 0, 200, 300, Grey(200));
    p.picture.Fill(std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, 200),
                   std::min(b.bottom, 300), Grey(150));
}

void EyeWidth(Portrait& p, int32_t stillPixelsPer, int32_t eyeDistance) {
    p.input.stillPixelsPer = stillPixelsPer;
    p.input.face.eyeDistance = eyeDistance;
}

TEST(PhotoCheck, FaceRecordChecksAtTheirBandEdges) {
    // Crop centre (100, 150); face box centre (100, 135): centre_y -5 %.
    // Centring: 6 % of 200 is 12 px; the vertical band -10 .. 6 % of 300 is -30 .. +18 px
    // from the centre, that is dy -15 .. +33 from the portrait's place.
    // Head size: 22 % and 34 % of 300 are 66 and 102 rows.
    const EdgeCase cases[] = {
        // Target 130: band 128.8 .. 135.2, the last 0.64 at each end near the limit.
        {"eye width near the lower limit", [](Portrait& p) { EyeWidth(p, 1, 129); },
         CheckId::kEyeWidth, CheckState::kNear, ""},
        {"eye width below", [](Portrait& p) { EyeWidth(p, 1, 128); }, CheckId::kEyeWidth,
         CheckState::kFail, "Zoom in"},
        {"eye width near the upper limit", [](Portrait& p) { EyeWidth(p, 1, 135); },
         CheckId::kEyeWidth, CheckState::kNear, ""},
        {"eye width above", [](Portrait& p) { EyeWidth(p, 1, 136); }, CheckId::kEyeWidth,
         CheckState::kFail, "Zoom out"},
        {"preview eye width is doubled", [](Portrait& p) { EyeWidth(p, 2, 66); },
         CheckId::kEyeWidth, CheckState::kPass, ""},
        {"preview eye width doubled below", [](Portrait& p) { EyeWidth(p, 2, 64); },
         CheckId::kEyeWidth, CheckState::kFail, "Zoom in"},
        {"right at the limit", [](Portrait& p) { Place(p, 12, 0); }, CheckId::kCentring,
         CheckState::kNear, ""},
        {"right past the limit", [](Portrait& p) { Place(p, 14, 0); }, CheckId::kCentring,
         CheckState::kFail, "Move left"},
        {"left at the limit", [](Portrait& p) { Place(p, -12, 0); }, CheckId::kCentring,
         CheckState::kNear, ""},
        {"left past the limit", [](Portrait& p) { Place(p, -14, 0); }, CheckId::kCentring,
         CheckState::kFail, "Move right"},
        {"high at the limit", [](Portrait& p) { Place(p, 0, -15); }, CheckId::kCentring,
         CheckState::kNear, ""},
        {"high past the limit", [](Portrait& p) { Place(p, 0, -17); }, CheckId::kCentring,
         CheckState::kFail, "Camera up"},
        {"low at the limit", [](Portrait& p) { Place(p, 0, 33); }, CheckId::kCentring,
         CheckState::kNear, ""},
        {"low past the limit", [](Portrait& p) { Place(p, 0, 35); }, CheckId::kCentring,
         CheckState::kFail, "Camera down"},
        {"the larger excess names the hint", [](Portrait& p) { Place(p, 14, 60); },
         CheckId::kCentring, CheckState::kFail, "Camera down"},
        {"head at the lower limit", [](Portrait& p) { Place(p, 0, 12, 66); }, CheckId::kHeadSize,
         CheckState::kNear, ""},
        {"head too small", [](Portrait& p) { Place(p, 0, 12, 65); }, CheckId::kHeadSize,
         CheckState::kFail, "Closer"},
        {"head at the upper limit", [](Portrait& p) { Place(p, 0, -6, 102); }, CheckId::kHeadSize,
         CheckState::kNear, ""},
        {"head too large", [](Portrait& p) { Place(p, 0, -6, 103); }, CheckId::kHeadSize,
         CheckState::kFail, "Further"},
    };
    for (const EdgeCase& c : cases) ExpectCase(c);
}

TEST(PhotoCheck, PixelChecksAtTheirBandEdges) {
    // The inner face region (85, 104)-(115, 166) is 30 x 62 samples of grey 150;
    // its centre line lies between columns 99 and 100.
    auto upperRows = [](Portrait& p, uint8_t grey) {
        p.picture.Fill(70, 90, 130, 110, Grey(grey));
    };
    const double sixRows = 100.0 * 6 / 62;  // rows 104..109 of the inner region
    // A backdrop of R 220, G 200, B 180: chroma sqrt(24^2 + 16^2) = 28.844.
    auto warmBackdrop = [](Portrait& p) {
        p.picture.Fill(0, 0, 200, 300, Bgr{180, 200, 220});
        p.picture.Fill(70, 90, 130, 180, Grey(150));
    };
    const EdgeCase cases[] = {
        {"mean at the lower limit",
         [](Portrait& p) {
             p.bands.faceLuma = {150, 215};
         },
         CheckId::kExposure, CheckState::kNear, ""},
        {"mean below",
         [](Portrait& p) {
             p.bands.faceLuma = {150.01, 215};
         },
         CheckId::kExposure, CheckState::kFail, "Too dark"},
        {"mean at the upper limit",
         [](Portrait& p) {
             p.bands.faceLuma = {100, 150};
         },
         CheckId::kExposure, CheckState::kNear, ""},
        {"mean above",
         [](Portrait& p) {
             p.bands.faceLuma = {100, 149.99};
         },
         CheckId::kExposure, CheckState::kFail, "Too bright"},
        {"clipped at the limit",
         [&](Portrait& p) {
             upperRows(p, 250);
             p.bands.clippedPct.max = sixRows;
         },
         CheckId::kExposure, CheckState::kNear, ""},
        {"clipped above",
         [&](Portrait& p) {
             upperRows(p, 250);
             p.bands.clippedPct.max = sixRows - 0.01;
         },
         CheckId::kExposure, CheckState::kFail, "Too bright"},
        {"crushed above",
         [&](Portrait& p) {
             upperRows(p, 16);
             p.bands.crushedPct.max = sixRows - 0.01;
         },
         CheckId::kExposure, CheckState::kFail, "Too dark"},
        {"crushed at the limit",
         [&](Portrait& p) {
             upperRows(p, 16);
             p.bands.crushedPct.max = sixRows;
         },
         CheckId::kExposure, CheckState::kNear, ""},
        // Left half 120, right half 150: ratio 0.8.
        {"side light at the limit",
         [](Portrait& p) { p.picture.Fill(70, 90, 100, 180, Grey(120)); }, CheckId::kSideLight,
         CheckState::kNear, ""},
        {"side light below", [](Portrait& p) { p.picture.Fill(70, 90, 100, 180, Grey(119)); },
         CheckId::kSideLight, CheckState::kFail, "Shadow on one side"},
        {"right side darker", [](Portrait& p) { p.picture.Fill(100, 90, 130, 180, Grey(110)); },
         CheckId::kSideLight, CheckState::kFail, "Shadow on one side"},
        // Backdrop 190 left of x = 100 and 200 right of it, symmetric band: spread 5.
        {"background spread at the limit",
         [](Portrait& p) {
             p.picture.Fill(0, 0, 100, 90, Grey(190));
             p.picture.Fill(0, 90, 70, 300, Grey(190));
             p.bands.backgroundLumaSpread.max = 5;
         },
         CheckId::kBackground, CheckState::kNear, ""},
        {"background spread above",
         [](Portrait& p) {
             p.picture.Fill(0, 0, 100, 90, Grey(190));
             p.picture.Fill(0, 90, 70, 300, Grey(190));
             p.bands.backgroundLumaSpread.max = 4.99;
         },
         CheckId::kBackground, CheckState::kFail, "Background not plain"},
        {"tint at the limit",
         [&](Portrait& p) {
             warmBackdrop(p);
             p.bands.colourCast.max = 28.845;
         },
         CheckId::kColourCast, CheckState::kNear, ""},
        {"tint above",
         [&](Portrait& p) {
             warmBackdrop(p);
             p.bands.colourCast.max = 28.84;
         },
         CheckId::kColourCast, CheckState::kFail, "Colour cast"},
        // The flat face has no detail at all: variance 0.
        {"sharpness at the limit", [](Portrait& p) { p.bands.sharpness.min = 0; },
         CheckId::kSharpness, CheckState::kPass, ""},
        {"sharpness below", [](Portrait& p) { p.bands.sharpness.min = 0.01; }, CheckId::kSharpness,
         CheckState::kFail, "Blurred"},
        {"no detail fails the default band",
         [](Portrait& p) { p.bands.sharpness = pd::PhotoCheckBands{}.sharpness; },
         CheckId::kSharpness, CheckState::kFail, "Blurred"},
    };
    for (const EdgeCase& c : cases) ExpectCase(c);
}

TEST(PhotoCheck, WithoutAFaceOnlyTheFaceCheckIsMeasured) {
    Portrait portrait;
    portrait.input.face.found = false;
    const pd::PhotoCheckReport report = portrait.Run();
    EXPECT_EQ(report[CheckId::kFace].state, CheckState::kFail);
    EXPECT_STREQ(pd::FirstFailingHint(report), "No face found");
    for (const pd::CheckResult& r : report.checks) {
        if (r.id != CheckId::kFace) {
            EXPECT_EQ(r.state, CheckState::kNotMeasured) << pd::CheckName(r.id);
        }
    }
    EXPECT_EQ(pd::OverallState(report), CheckState::kFail);
}

TEST(PhotoCheck, LiveLineNamesTheFirstFailingCheckAndTheFrameTakesTheWorstState) {
    Portrait portrait;
    const pd::PhotoCheckReport clean = portrait.Run();
    EXPECT_STREQ(pd::FirstFailingHint(clean), "");
    EXPECT_EQ(pd::OverallState(clean), CheckState::kPass);

    portrait.bands.sideLight.min = 0.95;  // ratio 1: within the top tenth above 0.95
    portrait.bands.faceLuma = {150, 300};
    EXPECT_EQ(pd::OverallState(portrait.Run()), CheckState::kNear);

    // Too dark and off centre: centring comes first in the table.
    portrait.bands.faceLuma = {160, 215};
    Place(portrait, 30, 0);
    const pd::PhotoCheckReport two = portrait.Run();
    EXPECT_TRUE(two[CheckId::kExposure].Failed());
    EXPECT_STREQ(pd::FirstFailingHint(two), "Move left");
    EXPECT_EQ(pd::OverallState(two), CheckState::kFail);
}

TEST(PhotoCheck, PicturesAndRecordsThatMakeNoSenseAreReadSafely) {
    const struct {
        const char* name;
        pd::FaceRectangle box;
        pd::CropRect crop;
        bool validPicture;
    } cases[] = {
        {"face past the picture's corner", {-50, -80, 60, 70}, {0, 0, 200, 300}, true},
        {"face wholly outside", {500, 500, 600, 650}, {0, 0, 200, 300}, true},
        {"extreme record",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MIN, 0, INT_MAX, INT_MAX},
         true},
        {"inverted box", {130, 180, 70, 90}, {0, 0, 200, 300}, true},
        {"crop without area is the whole picture", {70, 90, 130, 180}, {10, 10, 0, -5}, true},
        {"no picture", {70, 90, 130, 180}, {0, 0, 200, 300}, false},
    };
    for (const auto& c : cases) {
        Portrait portrait;
        portrait.input.face.box = c.box;
        portrait.input.face.eyeDistance = INT_MAX;
        portrait.input.crop = c.crop;
        portrait.input.image = c.validPicture ? portrait.picture.View() : pd::ImageView{};
        const pd::PhotoCheckReport report = pd::RunPhotoCheck(portrait.input, portrait.bands);
        EXPECT_EQ(report[CheckId::kFace].state, CheckState::kPass) << c.name;
        EXPECT_TRUE(report[CheckId::kEyeWidth].Failed()) << c.name;
        if (!c.validPicture) {
            EXPECT_EQ(report[CheckId::kExposure].state, CheckState::kNotMeasured);
            EXPECT_EQ(report[CheckId::kSharpness].state, CheckState::kNotMeasured);
        }
    }
}

}  // namespace
