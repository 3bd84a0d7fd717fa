// Mode set-ups, frame sizes and buffers, remembered controls.
#include <gtest/gtest.h>

#include "camsim_test_support.h"

namespace {

using camsim_test::CameraRig;

struct ModeCase {
    const char* name;
    void (CameraRig::*setUp)();
    uint32_t frameBytes;
};

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, DeliversExactlyOneFrameOfTheModeSize) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    (rig.*GetParam().setUp)();
    const uint32_t size = GetParam().frameBytes;
    // A larger buffer: the frame fills its start and nothing after it is touched.
    std::vector<uint8_t> pixels(size + 64, 0xA5);
    ASSERT_EQ(rig.camera.GetImage(pixels.data(), static_cast<uint32_t>(pixels.size()), nullptr), 0);
    for (size_t i = size; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0xA5) << i;
    ASSERT_EQ(rig.camera.GetImage(pixels.data(), size, nullptr), 0);
}

TEST_P(ModeTest, RefusesABufferOneByteShortAndWritesNothing) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    (rig.*GetParam().setUp)();
    std::vector<uint8_t> pixels(GetParam().frameBytes - 1, 0x5A);
    EXPECT_NE(rig.camera.GetImage(pixels.data(), static_cast<uint32_t>(pixels.size()), nullptr), 0);
    for (uint8_t byte : pixels) ASSERT_EQ(byte, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"Preview", &CameraRig::PreviewMode, vc::kPreviewFrameBytes},
                      ModeCase{"Still", &CameraRig::StillMode, vc::kStillFrameBytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraModes, StillThenPreviewReturnsToTheSmallFrame) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.StillMode();
    std::vector<uint8_t> small(vc::kPreviewFrameBytes);
    EXPECT_NE(rig.camera.GetImage(small.data(), vc::kPreviewFrameBytes, nullptr), 0);
    rig.PreviewMode();
    EXPECT_EQ(rig.camera.GetImage(small.data(), vc::kPreviewFrameBytes, nullptr), 0);
}

TEST(CameraModes, StoppedStreamGivesNoFrame) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    rig.PreviewMode();
    rig.Set(vc::VcCtlStreamMode, vc::VcStreamStop);
    EXPECT_TRUE(rig.Frame().empty());
}

TEST(CameraModes, RemembersEveryControlWritten) {
    CameraRig rig;
    ASSERT_EQ(rig.camera.Open(), 0);
    const std::pair<int32_t, int32_t> writes[] = {{25, 1}, {52, 180}, {130, 0},
                                                  {13, 2}, {133, 2},  {1234, -77}};
    for (auto [control, value] : writes) EXPECT_EQ(rig.Set(control, value), 0);
    for (auto [control, value] : writes) EXPECT_EQ(rig.Get(control), value) << control;
}

TEST(CameraModes, CallsBeforeOpenFailAndNullPointersAreRefused) {
    CameraRig rig;
    int32_t value = 0;
    EXPECT_NE(rig.Set(25, 1), 0);
    EXPECT_NE(rig.camera.GetControlValue(29, &value, 4, nullptr), 0);
    EXPECT_TRUE(rig.Frame().empty());
    ASSERT_EQ(rig.camera.Open(), 0);
    EXPECT_NE(rig.camera.GetControlValue(29, nullptr, 4, nullptr), 0);
    EXPECT_NE(rig.camera.GetImage(nullptr, vc::kStillFrameBytes, nullptr), 0);
    EXPECT_NE(rig.camera.GetFaceInfo(nullptr), 0);
    rig.camera.Close();
    EXPECT_NE(rig.Set(25, 1), 0);
}

}  // namespace
