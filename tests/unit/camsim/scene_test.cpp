// Rendered frames and the face record that describes them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "camsim/scene_renderer.h"
#include "camsim/zoom_motor.h"
#include "camsim_test_support.h"

namespace {

using camsim_test::CameraRig;
using camsim_test::IsDark;
using camsim_test::IsSkin;
using camsim_test::PixelAt;

struct SizeCase {
    const char* name;
    void (CameraRig::*setUp)();
    int32_t width, height;
};

class FrameContentTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameContentTest, FaceRecordPointsAtSkinAndDarkEyes) {
    const SizeCase& size = GetParam();
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    (rig.*size.setUp)();
    rig.Set(vc::VcCtlFaceDetect, 1);
    for (int32_t zoom : {0, 9000, 30800}) {
        rig.Command(vc::VcCmdMoveZoom, zoom);
        const std::vector<uint8_t> frame = rig.Frame();
        ASSERT_FALSE(frame.empty());
        const vc::VcFaceInfo face = rig.Face();
        ASSERT_EQ(face.found, 1);
        const int32_t h = face.faceBottom - face.faceTop;
        const int32_t e = face.eyeX1 - face.eyeX2;
        const int32_t midX = (face.faceLeft + face.faceRight) / 2;
        auto at = [&](int32_t x, int32_t y) {
            return PixelAt(frame, size.width, size.height, x, y);
        };
        EXPECT_TRUE(IsSkin(at(midX, face.faceTop + h / 6))) << "forehead, zoom " << zoom;
        // Cheeks: under each eye, halfway between eye line and mouth.
        int32_t eyeRow = -1;
        for (int32_t y = face.faceTop; y < face.faceBottom && eyeRow < 0; ++y) {
            if (IsDark(at(face.eyeX1, y)) && IsDark(at(face.eyeX2, y))) eyeRow = y;
        }
        ASSERT_GE(eyeRow, 0) << "no dark eyes in the eye columns, zoom " << zoom;
        EXPECT_TRUE(IsSkin(at(face.eyeX1, eyeRow + e / 2))) << "cheek 1, zoom " << zoom;
        EXPECT_TRUE(IsSkin(at(face.eyeX2, eyeRow + e / 2))) << "cheek 2, zoom " << zoom;
        // The eyes sit above the frame centre, the backdrop corner is no skin.
        EXPECT_LT(eyeRow, size.height / 2);
        EXPECT_FALSE(IsSkin(at(2, 2)));
    }
}

TEST_P(FrameContentTest, FrameIsNotUniform) {
    const SizeCase& size = GetParam();
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    (rig.*size.setUp)();
    const std::vector<uint8_t> frame = rig.Frame();
    ASSERT_FALSE(frame.empty());
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < size.height; y += 7) {
        for (int32_t x = 0; x < size.width; x += 5) {
            const auto c = PixelAt(frame, size.width, size.height, x, y);
            colours.insert(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    }
    EXPECT_GE(colours.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameContentTest,
                         ::testing::Values(SizeCase{"Preview", &CameraRig::PreviewMode, 540, 960},
                                           SizeCase{"Still", &CameraRig::StillMode, 1080, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

camsim::FaceRecord FaceAt(int32_t zoom, int32_t width, double feet = 6.0, uint64_t t = 0) {
    camsim::SceneState scene;
    scene.width = width;
    scene.height = width * 16 / 9;
    scene.zoom = zoom;
    scene.subjectDistanceFt = feet;
    scene.timeMs = t;
    return camsim::DescribeFace(scene);
}

int32_t EyeDistance(const camsim::FaceRecord& face) { return face.eyeX1 - face.eyeX2; }

TEST(SceneGeometry, EyeDistanceFollowsTheTunedLine) {
    const struct {
        int32_t zoom;
        int32_t fullRes;
    } cases[] = {{0, 70}, {8500, 130}, {15500, 178}, {30800, 286}};
    for (const auto& c : cases) {
        const int32_t full = EyeDistance(FaceAt(c.zoom, 1080));
        EXPECT_NEAR(full, c.fullRes, 2) << "zoom " << c.zoom;
        EXPECT_NEAR(EyeDistance(FaceAt(c.zoom, 540)) * 2, full, 2) << "zoom " << c.zoom;
    }
}

TEST(SceneGeometry, EyeDistanceNeverShrinksAsZoomGrows) {
    int32_t previous = 0;
    for (int32_t zoom = camsim::kZoomMin; zoom <= camsim::kZoomMax; zoom += 50) {
        const int32_t e = EyeDistance(FaceAt(zoom, 1080));
        ASSERT_GE(e, previous) << zoom;
        previous = e;
    }
}

TEST(SceneGeometry, WholeFaceStaysInsideTheFrameAtEveryZoom) {
    for (int32_t width : {540, 1080}) {
        const int32_t height = width * 16 / 9;
        for (int32_t zoom = camsim::kZoomMin; zoom <= camsim::kZoomMax; zoom += 100) {
            const camsim::FaceRecord f = FaceAt(zoom, width, 6.0, 700);
            ASSERT_TRUE(f.found);
            // Not touching the edges means the face was not clipped.
            ASSERT_GT(f.left, 0);
            ASSERT_GT(f.top, 0);
            ASSERT_LT(f.right, width - 1);
            ASSERT_LT(f.bottom, height - 1);
            ASSERT_LT(f.left, f.eyeX2);
            ASSERT_LT(f.eyeX1, f.right);
            ASSERT_NEAR((f.left + f.right) / 2, width / 2, width / 100 + 2);
        }
    }
}

TEST(SceneGeometry, CloseSubjectIsTooLargeForAnyTargetAtWideAngle) {
    const int32_t at6 = EyeDistance(FaceAt(0, 1080, 6.0));
    const int32_t at2 = EyeDistance(FaceAt(0, 1080, 2.0));
    EXPECT_NEAR(at2, 3 * at6, 3);
    EXPECT_GT(at2, 188);  // above the band of the largest target, 180
    EXPECT_LT(EyeDistance(FaceAt(0, 1080, 12.0)), at6);
}

TEST(SceneGeometry, SubjectSwaysWithoutChangingItsSize) {
    std::set<int32_t> positions;
    for (uint64_t t = 0; t < 3000; t += 300) {
        const camsim::FaceRecord f = FaceAt(8000, 1080, 6.0, t);
        positions.insert(f.eyeX2);
        EXPECT_EQ(EyeDistance(f), EyeDistance(FaceAt(8000, 1080)));
    }
    EXPECT_GE(positions.size(), 3u);
    EXPECT_LE(*positions.rbegin() - *positions.begin(), 10);
}

TEST(SceneGeometry, MovingPictureDiffersFromOneFrameToTheNext) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.PreviewMode();
    const std::vector<uint8_t> first = rig.Frame();
    rig.clock.Advance(600);
    EXPECT_NE(first, rig.Frame());
}

double MeanOf(const std::vector<uint8_t>& frame, size_t bytes, int channel) {
    double sum = 0;
    for (size_t i = static_cast<size_t>(channel); i < bytes; i += 3) sum += frame[i];
    return sum / (bytes / 3.0);
}

TEST(SceneLight, IrisFlashAndGainsChangeThePicture) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.PreviewMode();
    const size_t n = vc::kPreviewFrameBytes;
    const double normal = MeanOf(rig.Frame(), n, 1);
    rig.Command(vc::VcCmdIrisOpen);
    rig.Command(vc::VcCmdIrisOpen);
    EXPECT_GT(MeanOf(rig.Frame(), n, 1), normal * 1.05);
    rig.Command(vc::VcCmdIrisClose);
    rig.Command(vc::VcCmdIrisClose);
    rig.Command(vc::VcCmdIrisClose);
    EXPECT_LT(MeanOf(rig.Frame(), n, 1), normal * 0.97);

    // Colour gains tint the frame: more red gain, more red.
    const double red = MeanOf(rig.Frame(), n, 2);
    rig.Command(vc::VcCmdSetRedGain, camsim::kAutoRedGain + 40);
    EXPECT_GT(MeanOf(rig.Frame(), n, 2), red * 1.1);

    // A still with the flash armed is brighter than one without, and the flash
    // fires once.
    rig.Command(vc::VcCmdWhiteAuto);
    rig.StillMode();
    rig.Set(vc::VcCtlFlashMode, 0);
    const double unlit = MeanOf(rig.Frame(), vc::kStillFrameBytes, 1);
    rig.Set(vc::VcCtlFlashMode, 2);
    EXPECT_GT(MeanOf(rig.Frame(), vc::kStillFrameBytes, 1), unlit * 1.15);
    EXPECT_EQ(rig.camera.FlashesFired(), 1);
    EXPECT_NEAR(MeanOf(rig.Frame(), vc::kStillFrameBytes, 1), unlit, 1.0);
}

}  // namespace
