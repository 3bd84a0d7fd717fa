// The checks against their bands: the framing of each crop kind at its limits,
// the numbers that must not overflow or leave an empty band, the live line, and
// pictures and records that make no sense.
#include "portraitdesk/photocheck/photo_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "test_picture.h"

namespace {

using pd::CheckId;
using pd::CheckState;
using photocheck_test::Grey;
using photocheck_test::TestPicture;

// A 200 x 300 centre crop of the 3:4 format (head 25..44 %, eye line 48..62 %).
// The face record alone decides the framing checks; the estimated crown lies
// 10 % of the box height above it and the eye line 47 % of it below its top.
struct Framing {
    TestPicture picture{200, 300, Grey(200)};
    pd::PhotoCheckInput input;
    pd::PhotoCheckBands bands;

    Framing() {
        input.face.found = true;
        Box(100, 100, 60, 90);
        input.face.eyeDistance = 130;
        input.crop = {0, 0, 200, 300};
        input.cropFormat = 2;
        input.eyeWidthTarget = 130;
    }
    // The box by its centre column, its top, its width and its height.
    void Box(int32_t centreX, int32_t top, int32_t width, int32_t height) {
        input.face.box = {centreX - width / 2, top, centreX - width / 2 + width, top + height};
    }
    pd::PhotoCheckReport Run() {
        input.image = picture.View();
        return pd::RunPhotoCheck(input, bands);
    }
};

struct FramingCase {
    const char* name;
    std::function<void(Framing&)> setUp;
    CheckId check;
    CheckState state;
    const char* hint;  // "" when it passes
};

void Expect(const FramingCase& c) {
    Framing f;
    c.setUp(f);
    const pd::PhotoCheckReport report = f.Run();
    const pd::CheckResult& result = report[c.check];
    EXPECT_EQ(static_cast<int>(result.state), static_cast<int>(c.state))
        << c.name << ": " << pd::DescribeCheck(result);
    EXPECT_STREQ(result.hint, c.hint) << c.name;
}

TEST(PhotoCheck, CentreCropFramingAtTheFormatsLimits) {
    // Head height 1.1 h / 300: 69 rows give 25.3 %, 68 give 24.9 %; 120 give
    // 44.0 %, 121 give 44.4 %. Eye line (300 - top - 0.47 h) / 3 with h = 90:
    // top 113 gives 48.2 %, 114 gives 47.9 %, 72 gives 61.9 %, 71 gives 62.2 %.
    const FramingCase cases[] = {
        {"head at the lower limit", [](Framing& f) { f.Box(100, 100, 60, 69); }, CheckId::kHeadSize,
         CheckState::kNear, ""},
        {"head too small", [](Framing& f) { f.Box(100, 100, 60, 68); }, CheckId::kHeadSize,
         CheckState::kFail, "Closer"},
        {"head at the upper limit", [](Framing& f) { f.Box(100, 60, 60, 120); }, CheckId::kHeadSize,
         CheckState::kNear, ""},
        {"head too large", [](Framing& f) { f.Box(100, 60, 60, 121); }, CheckId::kHeadSize,
         CheckState::kFail, "Further"},
        {"eye line at the lower limit", [](Framing& f) { f.Box(100, 113, 60, 90); },
         CheckId::kCentring, CheckState::kNear, ""},
        {"eye line too low", [](Framing& f) { f.Box(100, 114, 60, 90); }, CheckId::kCentring,
         CheckState::kFail, "Camera down"},
        {"eye line at the upper limit", [](Framing& f) { f.Box(100, 72, 60, 90); },
         CheckId::kCentring, CheckState::kNear, ""},
        {"eye line too high", [](Framing& f) { f.Box(100, 71, 60, 90); }, CheckId::kCentring,
         CheckState::kFail, "Camera up"},
        // 6 % of 200 is 12 columns.
        {"right at the limit", [](Framing& f) { f.Box(112, 90, 60, 90); }, CheckId::kCentring,
         CheckState::kNear, ""},
        {"right past the limit", [](Framing& f) { f.Box(113, 90, 60, 90); }, CheckId::kCentring,
         CheckState::kFail, "Move left"},
        {"left past the limit", [](Framing& f) { f.Box(87, 90, 60, 90); }, CheckId::kCentring,
         CheckState::kFail, "Move right"},
        // Another format's bands: 1/1 wants 33..59 % of the head.
        {"the 1/1 format's head band",
         [](Framing& f) {
             f.input.cropFormat = 3;
             f.Box(100, 100, 60, 69);
         },
         CheckId::kHeadSize, CheckState::kFail, "Closer"},
        {"a format out of range is No Cropping's",
         [](Framing& f) {
             f.input.cropFormat = 99;
             f.Box(100, 100, 60, 69);
         },
         CheckId::kHeadSize, CheckState::kNear, ""},
        {"custom: head size not judged by default",
         [](Framing& f) {
             f.input.cropFormat = 5;
             f.Box(100, 100, 60, 20);
         },
         CheckId::kHeadSize, CheckState::kPass, ""},
        // The passport profile: chin to crown 70..80 %, eye line 50..70 %, centre
        // within 5 %, 90 px between the eyes. h = 200: 73.3 %, eye line at 48 %.
        {"passport: a head of 73 %",
         [](Framing& f) {
             f.bands.passportProfile = true;
             f.Box(100, 40, 120, 200);
         },
         CheckId::kHeadSize, CheckState::kPass, ""},
        {"passport: the station's head of 30 % is too small",
         [](Framing& f) { f.bands.passportProfile = true; }, CheckId::kHeadSize, CheckState::kFail,
         "Closer"},
        {"passport: eyes 89 px apart",
         [](Framing& f) {
             f.bands.passportProfile = true;
             f.input.eyeWidthTarget = 89;
             f.input.face.eyeDistance = 89;
         },
         CheckId::kEyeWidth, CheckState::kFail, "Zoom in"},
    };
    for (const FramingCase& c : cases) Expect(c);
}

TEST(PhotoCheck, FaceCropJudgesOnlyWhatItsSettingsCannotMakeRight) {
    // A face crop 3:4 around a large head: no head-size or eye-line band applies.
    // The face box's margin to the still's edges must be 10 % of its width (6
    // columns of 60); the crown and chin must lie inside the crop.
    const auto face = [](Framing& f) { f.input.cropKind = pd::CropKind::kFace; };
    const FramingCase cases[] = {
        {"a head of 73 % centred by the crop",
         [&](Framing& f) {
             face(f);
             f.Box(100, 40, 120, 200);
         },
         CheckId::kHeadSize, CheckState::kPass, ""},
        {"centring passes off centre",
         [&](Framing& f) {
             face(f);
             f.Box(60, 90, 60, 90);
         },
         CheckId::kCentring, CheckState::kPass, ""},
        {"box 6 columns from the still's left edge",
         [&](Framing& f) {
             face(f);
             f.Box(36, 90, 60, 90);
         },
         CheckId::kCentring, CheckState::kNear, ""},
        {"box 5 columns from it",
         [&](Framing& f) {
             face(f);
             f.Box(35, 90, 60, 90);
         },
         CheckId::kCentring, CheckState::kFail, "Move right"},
        {"box at the still's bottom edge",
         [&](Framing& f) {
             face(f);
             f.Box(100, 210, 60, 90);
         },
         CheckId::kCentring, CheckState::kFail, "Camera down"},
        {"the still's edges, not the crop's, count",
         [&](Framing& f) {
             face(f);
             f.input.still = {-300, -500, 1080, 1920};  // the picture is a crop of the still
             f.Box(35, 90, 60, 90);
         },
         CheckId::kCentring, CheckState::kPass, ""},
        {"crown cut by the crop (9 rows above the box, 8 to the crop's top)",
         [&](Framing& f) {
             face(f);
             f.Box(100, 8, 60, 90);
         },
         CheckId::kHeadSize, CheckState::kFail, "Raise the crop box"},
        {"crown just inside",
         [&](Framing& f) {
             face(f);
             f.Box(100, 9, 60, 90);
         },
         CheckId::kHeadSize, CheckState::kPass, ""},
        {"chin cut",
         [&](Framing& f) {
             face(f);
             f.input.crop = {0, 0, 200, 150};
             f.Box(100, 70, 60, 90);
         },
         CheckId::kHeadSize, CheckState::kFail, "Lower the crop box"},
    };
    for (const FramingCase& c : cases) Expect(c);
}

TEST(PhotoCheck, EyeWidthBandIsNeverEmpty) {
    const struct {
        int32_t target;
        double min, max;
    } cases[] = {{130, 128.8, 135.2}, {120, 119.2, 124.8}, {50, 50, 52},
                 {40, 40, 41.6},      {0, 1, 1.04},        {-7, 1, 1.04}};
    for (const auto& c : cases) {
        const pd::Band band = pd::EyeWidthBand(c.target);
        EXPECT_NEAR(band.min, c.min, 1e-9) << c.target;
        EXPECT_NEAR(band.max, c.max, 1e-9) << c.target;
        EXPECT_LE(band.min, band.max) << c.target;
    }
    Framing f;
    f.input.eyeWidthTarget = 40;  // an "Eye Distance Limit" edited by hand
    f.input.face.eyeDistance = 40;
    EXPECT_FALSE(f.Run()[CheckId::kEyeWidth].Failed());
}

TEST(PhotoCheck, WideBandsStayFiniteAndNearTheLimitMeansNear) {
    const pd::Band wide{-pd::Band::kLargest, pd::Band::kLargest};
    EXPECT_FALSE(wide.NearEdge(0));
    EXPECT_TRUE(wide.NearEdge(0.95e9));
    const pd::Band huge{-1e308, 1e308};  // not from the settings, which refuse it
    EXPECT_FALSE(huge.NearEdge(0)) << "the band's tenth must not overflow";
    EXPECT_TRUE(huge.NearEdge(0.95e308));
}

TEST(PhotoCheck, TheHintOfTwoAxesFollowsTheLargerExcessWithOpenSides) {
    // Both axes fail; each excess is measured in half-widths of its band, or in
    // the crossed limit's size (at least 1) when the band is open on the other
    // side.
    const struct {
        const char* name;
        pd::Band centreX;
        int32_t centre, top;
        const char* hint;
    } cases[] = {
        // x 15 % against ..6: (15 - 6) / 6 = 1.5; eye line 39.2 % against 48..62:
        // 8.8 / 7 = 1.25 half-widths.
        {"open x band, x further out", {-pd::Band::kNone, 6}, 130, 140, "Move left"},
        // x 13 %: 7 / 6 = 1.17 against the eye line's 1.25.
        {"open x band, eye line further out", {-pd::Band::kNone, 6}, 126, 140, "Camera down"},
        // x 13 % against -6..6: 7 / 6 half-widths, the same 1.17.
        {"closed bands, the same rule", {-6, 6}, 126, 140, "Camera down"},
        {"closed bands, x further out", {-6, 6}, 130, 140, "Move left"},
        {"x band open below", {-1, pd::Band::kNone}, 60, 100, "Move right"},
    };
    for (const auto& c : cases) {
        Framing f;
        f.bands.centreX = c.centreX;
        f.Box(c.centre, c.top, 60, 90);
        const pd::PhotoCheckReport report = f.Run();
        const pd::CheckResult& r = report[CheckId::kCentring];
        EXPECT_TRUE(r.Failed()) << c.name << ": " << pd::DescribeCheck(r);
        EXPECT_STREQ(r.hint, c.hint) << c.name << ": " << pd::DescribeCheck(r);
    }
}

TEST(PhotoCheck, WithoutAFaceOnlyTheFaceCheckIsMeasured) {
    Framing f;
    f.input.face.found = false;
    const pd::PhotoCheckReport report = f.Run();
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
    Framing f;
    f.input.image = pd::ImageView{};  // the face record's checks alone
    EXPECT_EQ(pd::OverallState(pd::RunPhotoCheck(f.input, f.bands)), CheckState::kPass);
    f.Box(112, 90, 60, 90);
    EXPECT_EQ(pd::OverallState(pd::RunPhotoCheck(f.input, f.bands)), CheckState::kNear);
    // Off centre and too small: centring comes first in the table.
    f.Box(130, 100, 60, 60);
    const pd::PhotoCheckReport two = pd::RunPhotoCheck(f.input, f.bands);
    EXPECT_TRUE(two[CheckId::kHeadSize].Failed());
    EXPECT_STREQ(pd::FirstFailingHint(two), "Move left");
    EXPECT_EQ(pd::OverallState(two), CheckState::kFail);
}

TEST(PhotoCheck, PicturesAndRecordsThatMakeNoSenseAreReadSafely) {
    const struct {
        const char* name;
        pd::FaceRectangle box;
        pd::CropRect crop;
        bool validPicture;
        pd::CropKind kind;
    } cases[] = {
        {"face past the picture's corner",
         {-50, -80, 60, 70},
         {0, 0, 200, 300},
         true,
         pd::CropKind::kCentre},
        {"face wholly outside", {500, 500, 600, 650}, {0, 0, 200, 300}, true, pd::CropKind::kFace},
        {"extreme record",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MIN, 0, INT_MAX, INT_MAX},
         true,
         pd::CropKind::kCentre},
        {"extreme record, face crop",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MIN, 0, INT_MAX, INT_MAX},
         true,
         pd::CropKind::kFace},
        {"inverted box", {130, 180, 70, 90}, {0, 0, 200, 300}, true, pd::CropKind::kFace},
        {"crop without area is the whole picture",
         {70, 90, 130, 180},
         {10, 10, 0, -5},
         true,
         pd::CropKind::kCentre},
        {"no picture", {70, 90, 130, 180}, {0, 0, 200, 300}, false, pd::CropKind::kCentre},
    };
    for (const auto& c : cases) {
        Framing f;
        f.input.face.box = c.box;
        f.input.face.eyeDistance = INT_MAX;
        f.input.crop = c.crop;
        f.input.cropKind = c.kind;
        f.input.still = {INT_MIN, INT_MIN, INT_MAX, 0};
        f.input.image = c.validPicture ? f.picture.View() : pd::ImageView{};
        const pd::PhotoCheckReport report = pd::RunPhotoCheck(f.input, f.bands);
        EXPECT_EQ(report[CheckId::kFace].state, CheckState::kPass) << c.name;
        EXPECT_TRUE(report[CheckId::kEyeWidth].Failed()) << c.name;
        for (const pd::CheckResult& r : report.checks) {
            for (int32_t i = 0; i < r.measureCount; ++i) {
                EXPECT_FALSE(std::isnan(r.measures[static_cast<size_t>(i)].value))
                    << c.name << ": " << pd::DescribeCheck(r);
            }
        }
        if (!c.validPicture) {
            EXPECT_EQ(report[CheckId::kExposure].state, CheckState::kNotMeasured);
            EXPECT_EQ(report[CheckId::kSharpness].state, CheckState::kNotMeasured);
        }
    }
}

}  // namespace
