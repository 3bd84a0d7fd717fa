// The call log: one line per call with its timestamp, arguments and result.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "camsim_test_support.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(CallLog, OneLinePerCallWithTimestampArgumentsAndResult) {
    camsim_test::ScratchPath log("calls.log");
    camsim::SimConfig config;
    config.logPath = log.str();
    camsim_test::CameraRig rig(config);

    rig.camera.Open();
    rig.clock.Advance(1234);
    rig.Command(vc::VcCmdMoveZoom, 8000);
    rig.clock.Advance(20);
    rig.Command(vc::VcCmdReadZoom);
    ASSERT_EQ(ReadLines(log.str()).size(), 4u) << "flushed after every call";
    rig.Get(vc::VcCtlData);
    rig.PreviewMode();
    rig.clock.Advance(99766);
    ASSERT_FALSE(rig.Frame().empty());
    rig.Face();
    rig.Set(vc::VcCtlFaceDetect, 1);
    const vc::VcFaceInfo face = rig.Face();
    std::vector<uint8_t> small(16);
    rig.camera.GetImage(small.data(), 16, nullptr);
    rig.camera.Close();
    rig.Get(vc::VcCtlData);

    const std::vector<std::string> lines = ReadLines(log.str());
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "     0 VcOpen -> 0");
    EXPECT_EQ(lines[1], "  1234 VcSetControlValue 29 8000 4 -> 0");
    EXPECT_EQ(lines[2], "  1234 VcSetControlValue 11 157 4 -> 0");
    EXPECT_EQ(lines[3], "  1254 VcSetControlValue 11 155 4 -> 0");
    EXPECT_EQ(lines[4], "  1254 VcGetControlValue 29 -> 8000");
    EXPECT_EQ(lines[5], "  1254 VcSetControlValue 8 0 4 -> 0");
    EXPECT_EQ(lines[14],
              "101020 VcGetImage 6220800 -> 0");  // the rig fetches into a still-sized buffer
    EXPECT_EQ(lines[15], "101020 VcGetFaceInfo -> found 0");
    EXPECT_EQ(lines[16], "101020 VcSetControlValue 173 1 4 -> 0");
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "101020 VcGetFaceInfo -> found 1 rect %d %d %d %d eyes %d %d", face.faceLeft,
                  face.faceTop, face.faceRight, face.faceBottom, face.eyeX1, face.eyeX2);
    EXPECT_EQ(lines[17], expected);
    EXPECT_EQ(lines[18], "101020 VcGetImage 16 -> 3");
    EXPECT_EQ(lines[19], "101020 VcClose -> 0");
    EXPECT_EQ(lines[20], "101020 VcGetControlValue 29 -> error 1");
}

TEST(CallLog, NoPathNoFile) {
    camsim_test::ScratchPath log("never_written.log");
    camsim_test::CameraRig rig;
    rig.camera.Open();
    rig.Command(vc::VcCmdReadZoom);
    EXPECT_FALSE(std::filesystem::exists(log.str()));
}

}  // namespace
