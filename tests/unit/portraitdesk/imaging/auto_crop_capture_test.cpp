// The auto-crop of a captured still: what is cut, what is drawn, the snapshot,
// and the steps around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "face_test_rig.h"
#include "tests/unit/portraitdesk/imaging/test_pictures.h"

namespace pd::testing {
namespace {

const DibDescription kStill{kStillImageWidth, kStillImageHeight, 24, 3782, 3782};

// A station right after a capture whose check saw `face` (or no face).
struct CapturedStation : FaceStation {
    // Sets lookForFace from the case, cropSelect to 1 and rotationAngle to 2, so each test can see
    // Crop reset the angle to 0. The camera then answers the single record `face` and
    // CheckCapturedEyeWidth runs on it. The log is cleared last, so a test's expected log holds
    // only what AutoCropCapture itself does.
    explicit CapturedStation(const vc::VcFaceInfo& face, int32_t lookForFace) {
        settings.lookForFace = lookForFace;
        settings.cropSelect = 1;
        settings.rotationAngle = 2;
        camera.AnswerFaces({face});
        finder.CheckCapturedEyeWidth();
        log.clear();
    }

    // Passes the buffer's real length beside the description, so a test that shrinks stillPixels
    // exercises the length check rather than a read past the end.
    AutoCropResult Crop() {
        return finder.AutoCropCapture(working, kStill, stillPixels.data(), stillPixels.size());
    }

    // A known pattern, so any pixel of a cut can be compared with PatternColor at its place in the
    // still.
    std::vector<uint8_t> stillPixels = PatternDib(kStillImageWidth, kStillImageHeight);
    BitmapRecord working;
};

// The working bitmap and its snapshot hold exactly the still's rectangle r.
void ExpectCutFromStill(const BitmapRecord& working, const ColorSnapshot& snapshot,
                        const CropRect& r) {
    // ASSERT rather than EXPECT on the sizes, because the corner reads below index by r.width and
    // r.height and are only meaningful once the sizes match.
    ASSERT_EQ(working.Width(), r.width);
    ASSERT_EQ(working.Height(), r.height);
    ASSERT_EQ(snapshot.width, r.width);
    ASSERT_EQ(snapshot.height, r.height);
    ASSERT_EQ(snapshot.colors.size(), static_cast<size_t>(r.width) * r.height);
    // Only the four corners are checked. CropRect reads as left, top, width, height, and the
    // snapshot is row-major. For {242, 469, 596, 745}, corner (744, 595) is index 744 × 596 + 595
    // and must equal PatternColor(1213, 837).
    const int32_t corners[][2] = {
        {0, 0}, {0, r.width - 1}, {r.height - 1, 0}, {r.height - 1, r.width - 1}};
    for (const auto& [row, column] : corners) {
        const PixelColor original = PatternColor(r.top + row, r.left + column);
        EXPECT_EQ(working.GetPixel(row, column), original) << row << "," << column;
        EXPECT_EQ(snapshot.colors[static_cast<size_t>(row) * r.width + column], original);
    }
    // Checks that EndTrim ran after BeginTrim.
    EXPECT_EQ(working.Flags() & kBitmapTrimOpen, 0u);  // the bracket was closed
}

TEST(AutoCropCapture, FaceCropOfTheWorkedExample) {
    // The face box reads as left, top, right, bottom: FaceWidth 320 = 700 − 380 and FaceHeight 400
    // = 1100 − 700. The expected crop box is centred on the face's column 540 (242 + 596 / 2), and
    // its 596 : 745 is exactly 4 : 5.
    CapturedStation station(FaceRecord({380, 700, 700, 1100}, 140), 1);
    const AutoCropResult result = station.Crop();

    // A pause of 125 and a redraw, with no improper-position message, because this crop lies
    // wholly inside the still.
    EXPECT_EQ(station.log, Lines({Pause(125), "invalidate"}));
    EXPECT_EQ(station.settings.rotationAngle, 0);
    EXPECT_TRUE(result.loaded);
    EXPECT_TRUE(result.faceCrop);
    EXPECT_FALSE(result.improperFacePosition);
    EXPECT_EQ(result.trimmed, (CropRect{242, 469, 596, 745}));
    EXPECT_EQ(result.sourceRect, (CropRect{0, 0, 596, 745}));
    // A 596 × 745 cut is larger than 480 × 640 and takes the whole display area. The smaller cut
    // in the right-edge test is shown unscaled.
    EXPECT_EQ(result.displayRect, (CropRect{0, 0, 480, 640}));
    ExpectCutFromStill(station.working, result.pixelSnapshot, result.trimmed);

    // After a face crop, the finder keeps the capture's eye distance, face size and the same box
    // as the trimmed rectangle.
    EXPECT_TRUE(station.finder.EyeWidthFromCapture());
    EXPECT_EQ(station.finder.EyeDistance(), 140);
    EXPECT_EQ(station.finder.CropBox(), (CropRect{242, 469, 596, 745}));
    EXPECT_EQ(station.finder.FaceWidth(), 320);
    EXPECT_EQ(station.finder.FaceHeight(), 400);
}

TEST(AutoCropCapture, CentreCropWithoutFaceOrWithoutLookForFace) {
    struct Case {
        bool face;
        int32_t lookForFace;
    };
    // The three ways to get a centre crop: no face while looking for one, a face while not
    // looking, and neither.
    for (const Case c : {Case{false, 1}, Case{true, 0}, Case{false, 0}}) {
        vc::VcFaceInfo record = FaceRecord({380, 700, 700, 1100}, 140);
        // Only the found flag changes, so the same box must be ignored when the flag is 0.
        record.found = c.face ? 1 : 0;
        CapturedStation station(record, c.lookForFace);
        const AutoCropResult result = station.Crop();

        EXPECT_EQ(station.log, Lines({Pause(125), "invalidate"}));
        EXPECT_EQ(station.settings.rotationAngle, 0);
        EXPECT_FALSE(result.faceCrop);
        // The cut is 1080 × 1440 at top 240, and the 400 × 500 test gives left 340 and top 710.
        // Both fit a still 1080 wide and 1920 tall, with (1920 − 1440) / 2 = 240.
        EXPECT_EQ(result.trimmed, (CropRect{0, 240, 1080, 1440}));
        EXPECT_EQ(result.sourceRect, (CropRect{0, 0, 1080, 1440}));
        EXPECT_EQ(result.displayRect, (CropRect{0, 0, 480, 640}));
        ExpectCutFromStill(station.working, result.pixelSnapshot, result.trimmed);
        // No face crop, so the eye width does not come from this capture.
        EXPECT_FALSE(station.finder.EyeWidthFromCapture());
    }
}

TEST(AutoCropCapture, CentreCropAlwaysFillsTheDisplayArea) {
    CapturedStation station(NoFace(), 1);
    // Centre-crop size comes from captureCropWidth and captureCropHeight: left (1080 − 400) / 2 =
    // 340 and top (1920 − 500) / 2 = 710.
    station.settings.captureCropWidth = 400;
    station.settings.captureCropHeight = 500;
    const AutoCropResult result = station.Crop();
    EXPECT_EQ(result.trimmed, (CropRect{340, 710, 400, 500}));
    // Unlike the face crop at the right edge, a centre crop smaller than 480 × 640 still gets the
    // full display area.
    EXPECT_EQ(result.displayRect, (CropRect{0, 0, 480, 640}));
    ExpectCutFromStill(station.working, result.pixelSnapshot, result.trimmed);
}

TEST(AutoCropCapture, FacePastRightEdgeIsReportedAndCutInsideTheStill) {
    // The face's right edge, 1100, lies past the still's last column.
    CapturedStation station(FaceRecord({900, 700, 1100, 1000}, 120), 1);
    const AutoCropResult result = station.Crop();

    EXPECT_EQ(station.log, Lines({Pause(125), Show(kImproperFacePosition, kImproperFacePosition),
                                  "invalidate"}));
    EXPECT_TRUE(result.improperFacePosition);
    // The finder's box runs to column 910 + 184 = 1094, past the still. The trimmed cut keeps the
    // 184 × 230 size and moves left to 1080 − 184 = 896.
    EXPECT_EQ(station.finder.CropBox(), (CropRect{910, 487, 184, 230}));
    EXPECT_EQ(result.trimmed, (CropRect{896, 487, 184, 230}));
    EXPECT_EQ(result.displayRect, (CropRect{0, 0, 184, 230}));  // fits: shown unscaled
    ExpectCutFromStill(station.working, result.pixelSnapshot, result.trimmed);
}

TEST(AutoCropCapture, StillTooShortIsNotCutAndNothingStaleRemains) {
    CapturedStation station(FaceRecord({380, 700, 700, 1100}, 140), 1);
    // A loaded picture from an earlier capture, so the test can show that a failed load frees it
    // instead of leaving it.
    station.working = PatternBitmap(8, 8);  // a previous capture
    // 1000 bytes is far less than a 24-bit still of this size needs, so the load must fail.
    station.stillPixels.resize(1000);
    const AutoCropResult result = station.Crop();
    EXPECT_FALSE(result.loaded);
    EXPECT_FALSE(station.working.IsAllocated());
    EXPECT_TRUE(result.pixelSnapshot.colors.empty());
    // Even on a failed load, the pause and the redraw still happen, and no message is shown.
    EXPECT_EQ(station.log, Lines({Pause(125), "invalidate"}));
}

}  // namespace
}  // namespace pd::testing
