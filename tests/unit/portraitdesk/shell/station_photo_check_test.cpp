#include "portraitdesk/shell/station_photo_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace pd {
namespace {

PhotoCheckReport ReportWith(CheckState exposure, CheckState sharpness) {
    PhotoCheckReport report;
    for (int32_t i = 0; i < kCheckCount; ++i) {
        report.checks[static_cast<size_t>(i)].id = static_cast<CheckId>(i);
        report.checks[static_cast<size_t>(i)].state = CheckState::kPass;
    }
    CheckResult& e = report.checks[static_cast<size_t>(CheckId::kExposure)];
    e.state = exposure;
    e.hint = "Too dark";
    CheckResult& s = report.checks[static_cast<size_t>(CheckId::kSharpness)];
    s.state = sharpness;
    s.hint = "Blurred";
    return report;
}

TEST(LiveCheckView, ColourAndLineFollowTheWorstCheck) {
    struct Case {
        CheckState exposure;
        CheckState sharpness;
        OverlayColour colour;
        const char* line;
    };
    const Case cases[] = {
        {CheckState::kPass, CheckState::kPass, OverlayColour::kGreen, ""},
        {CheckState::kNear, CheckState::kPass, OverlayColour::kAmber, ""},
        {CheckState::kNear, CheckState::kFail, OverlayColour::kRed, "Blurred"},
        {CheckState::kFail, CheckState::kFail, OverlayColour::kRed, "Too dark"},
    };
    for (const Case& c : cases) {
        const LiveCheckView view = ViewOf(ReportWith(c.exposure, c.sharpness));
        EXPECT_EQ(view.colour, c.colour);
        EXPECT_STREQ(view.line, c.line);
    }
}

TEST(LiveCheckView, TheCropIsWhatTheDisplayShows) {
    DisplayGeometry geometry;
    geometry.sourceX = 10;
    geometry.sourceY = 120;
    geometry.sourceWidth = 520;
    geometry.sourceHeight = 720;
    EXPECT_EQ(LiveCropOf(geometry), (CropRect{10, 120, 520, 720}));
}

TEST(FaceSightingOf, ReadsTheCameraRecord) {
    vc::VcFaceInfo info{};
    info.found = 1;
    info.faceLeft = 10;
    info.faceTop = 20;
    info.faceRight = 110;
    info.faceBottom = 170;
    info.eyeX1 = 90;
    info.eyeX2 = 30;
    const pd::FaceSighting face = pd::FaceSightingOf(info);
    EXPECT_TRUE(face.found);
    EXPECT_EQ(face.box, (pd::FaceRectangle{10, 20, 110, 170}));
    EXPECT_EQ(face.eyeDistance, 60);
    info.found = 0;
    EXPECT_FALSE(pd::FaceSightingOf(info).found);
}

TEST(FaceInSavedPicture, MovesTheStillsFaceByTheCropsCorner) {
    vc::VcFaceInfo info{};
    info.found = 1;
    info.faceLeft = 400;
    info.faceTop = 500;
    info.faceRight = 680;
    info.faceBottom = 860;
    info.eyeX1 = 606;
    info.eyeX2 = 474;
    const FaceSighting face = FaceInSavedPicture(info, {30, 240, 1020, 1360});
    EXPECT_TRUE(face.found);
    EXPECT_EQ(face.box, (FaceRectangle{370, 260, 650, 620}));
    EXPECT_EQ(face.eyeDistance, 132);
}

TEST(PhotoFraming, FollowsLookForFaceAndTheCropFormat) {
    const PhotoFraming face = FramingOf(1, 3);
    EXPECT_EQ(face.kind, CropKind::kFace);
    EXPECT_EQ(face.cropFormat, 3);
    EXPECT_EQ(FramingOf(0, 4).kind, CropKind::kCentre);
}

TEST(CheckCapturedPicture, JudgesAFaceCropAgainstTheStillsEdges) {
    // A 400 x 500 face crop cut at (300, 600) of the still; the face box lies 10
    // columns from the crop's left edge but 310 from the still's.
    std::vector<uint8_t> pixels(BitmapRecord::StrideFor(400) * 500, 200);
    BitmapRecord picture;
    ASSERT_TRUE(picture.LoadDib({400, 500, 24, 0, 0}, pixels.data(), pixels.size()));
    FaceSighting face;
    face.found = true;
    face.box = {10, 100, 290, 460};
    face.eyeDistance = 132;
    PhotoFraming framing = FramingOf(1, 0);
    framing.trimmed = {300, 600, 400, 500};
    const PhotoCheckReport inStill = CheckCapturedPicture(picture, face, framing, 130, {});
    EXPECT_FALSE(inStill[CheckId::kCentring].Failed())
        << DescribeCheck(inStill[CheckId::kCentring]);
    framing.trimmed = {};  // the picture taken for the whole still
    const PhotoCheckReport alone = CheckCapturedPicture(picture, face, framing, 130, {});
    EXPECT_STREQ(alone[CheckId::kCentring].hint, "Move right");
}

}  // namespace
}  // namespace pd
