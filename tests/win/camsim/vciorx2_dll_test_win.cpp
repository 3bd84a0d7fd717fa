// VCIORX2.dll end to end: its exports, the camera behind them, the configuration
// and the scene's faults read from the environment at every open, unplug and
// replug, and the call log.
// The tests share the one camera of the process, so each sets up what it relies on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "portraitdesk/camera/vc_api.h"

namespace {

std::string TempPath(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "camsim_dll_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

class Library : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        logPath = TempPath("calls.log");
        plugPath = TempPath("unplugged.flag");
        DeleteFileA(logPath.c_str());
        DeleteFileA(plugPath.c_str());
        SetEnvironmentVariableA("VCSIM_LOG", logPath.c_str());
        SetEnvironmentVariableA("VCSIM_UNPLUG_FILE", plugPath.c_str());
    }
    static void TearDownTestSuite() {
        VcClose();
        DeleteFileA(logPath.c_str());
        DeleteFileA(plugPath.c_str());
    }
    void SetUp() override { ASSERT_EQ(VcOpen(), 0); }

    static int32_t Get(int32_t control) {
        int32_t value = -1;
        int32_t reserved = 0;
        VcGetControlValue(control, &value, 4, &reserved);
        return value;
    }
    static void Command(int32_t opcode, int32_t data) {
        VcSetControlValue(vc::VcCtlData, data, 4);
        VcSetControlValue(vc::VcCtlCommand, opcode, 4);
    }
    static int32_t Query(int32_t opcode, int32_t control = vc::VcCtlData) {
        VcSetControlValue(vc::VcCtlCommand, opcode, 4);
        return Get(control);
    }
    static void Mode(bool still) {
        const int32_t w = still ? vc::kStillWidth : vc::kPreviewWidth;
        const int32_t h = still ? vc::kStillHeight : vc::kPreviewHeight;
        const int32_t steps[][2] = {{8, 0}, {31, w}, {32, h}, {33, w},           {34, h},
                                    {2, 0}, {3, 0},  {13, 2}, {8, still ? 2 : 1}};
        for (const auto& s : steps) ASSERT_EQ(VcSetControlValue(s[0], s[1], 4), 0);
    }
    static int32_t EyeDistanceOfNextFrame(std::vector<uint8_t>& pixels) {
        int32_t reserved = 0;
        if (VcGetImage(pixels.data(), static_cast<uint32_t>(pixels.size()), &reserved) != 0) {
            return -1;
        }
        vc::VcFaceInfo info{};
        info.request = 1;
        VcGetFaceInfo(&info);
        return info.found ? info.eyeX1 - info.eyeX2 : 0;
    }

    static std::string logPath;
    static std::string plugPath;
};
std::string Library::logPath;
std::string Library::plugPath;

TEST_F(Library, ExportsExactlyTheSixCallsByPlainName) {
    HMODULE module = GetModuleHandleA("VCIORX2.dll");
    ASSERT_NE(module, nullptr);
    for (const char* name : {"VcOpen", "VcClose", "VcSetControlValue", "VcGetControlValue",
                             "VcGetImage", "VcGetFaceInfo"}) {
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    }
    auto* base = reinterpret_cast<const uint8_t*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    EXPECT_EQ(exports->NumberOfNames, 6u);
    EXPECT_EQ(exports->NumberOfFunctions, 6u);
}

TEST_F(Library, FramesOfBothModesAndTheirFaces) {
    std::vector<uint8_t> pixels(vc::kStillFrameBytes);
    VcSetControlValue(vc::VcCtlFaceDetect, 1, 4);
    Command(vc::VcCmdMoveZoom, 0);
    Mode(false);
    const int32_t previewWide = EyeDistanceOfNextFrame(pixels);
    Command(vc::VcCmdMoveZoom, 15500);
    const int32_t previewTele = EyeDistanceOfNextFrame(pixels);
    Mode(true);
    const int32_t stillTele = EyeDistanceOfNextFrame(pixels);
    EXPECT_NEAR(previewWide, 35, 2);
    EXPECT_GT(previewTele, previewWide + 40);
    EXPECT_NEAR(stillTele, 2 * previewTele, 2);

    // A buffer one byte short of the still is refused and left alone.
    std::vector<uint8_t> tooSmall(vc::kStillFrameBytes - 1, 0x77);
    EXPECT_NE(VcGetImage(tooSmall.data(), static_cast<uint32_t>(tooSmall.size()), nullptr), 0);
    EXPECT_EQ(tooSmall.front(), 0x77);
    EXPECT_EQ(tooSmall.back(), 0x77);

    VcSetControlValue(vc::VcCtlFaceDetect, 0, 4);
    Mode(false);
    EXPECT_EQ(EyeDistanceOfNextFrame(pixels), 0) << "no face record with detection off";
}

TEST_F(Library, MotorZoomMovesInRealTimeUntilStopped) {
    Command(vc::VcCmdMoveZoom, 1000);
    VcSetControlValue(vc::VcCtlCommand, vc::VcCmdZoomInFast, 4);
    Sleep(100);
    const int32_t moving = Query(vc::VcCmdReadZoom);
    EXPECT_GT(moving, 1000);
    VcSetControlValue(vc::VcCtlCommand, vc::VcCmdZoomStop, 4);
    const int32_t stopped = Query(vc::VcCmdReadZoom);
    Sleep(50);
    EXPECT_EQ(Query(vc::VcCmdReadZoom), stopped);
    EXPECT_GE(stopped, moving);
}

TEST_F(Library, StatusesReadinessAndIdentity) {
    EXPECT_EQ(Query(vc::VcCmdReadyCheck, vc::VcCtlData2), vc::kReadyValue);
    EXPECT_EQ(Query(vc::VcCmdIdentify), vc::kModelCode1135);
    VcSetControlValue(vc::VcCtlCommand, vc::VcCmdIrisPosition + 9, 4);
    EXPECT_EQ(Query(vc::VcQryIris), 13);
    Command(vc::VcCmdSetSharpness, 8);
    EXPECT_EQ(Query(vc::VcQrySharpness), 8);
}

TEST_F(Library, ConfigurationFileIsReadAgainAtEveryOpen) {
    const std::string ini = TempPath("camera.ini");
    std::ofstream(ini) << "[camera]\nmodel=1600\nsharpness_late=12\n";
    SetEnvironmentVariableA("VCSIM_CONFIG", ini.c_str());
    ASSERT_EQ(VcOpen(), 0);
    EXPECT_EQ(Query(vc::VcCmdIdentify), vc::kModelCode1600);
    Command(vc::VcCmdSetSharpness, 4);
    int32_t queries = 1;
    while (Query(vc::VcQrySharpness) != 4 && queries < 30) ++queries;
    EXPECT_EQ(queries, 13);

    SetEnvironmentVariableA("VCSIM_CONFIG", nullptr);
    DeleteFileA(ini.c_str());
    ASSERT_EQ(VcOpen(), 0);
    EXPECT_EQ(Query(vc::VcCmdIdentify), vc::kModelCode1135);
}

TEST_F(Library, SceneFaultsFromTheEnvironmentAreReadAgainAtEveryOpen) {
    std::vector<uint8_t> pixels(vc::kPreviewFrameBytes);
    VcSetControlValue(vc::VcCtlFaceDetect, 1, 4);
    Command(vc::VcCmdMoveZoom, 8000);
    Mode(false);
    auto eyeX2 = [&] {
        EyeDistanceOfNextFrame(pixels);
        vc::VcFaceInfo info{};
        info.request = 1;
        VcGetFaceInfo(&info);
        return info.eyeX2;
    };
    // The picture's top row (the last one stored): all one grey on the plain backdrop.
    auto topRowIsOneGrey = [&](int maxGrey) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(vc::kPreviewHeight - 1) * 540 * 3;
        for (int i = 0; i < 540 * 3; ++i) {
            if (row[i] != row[0]) return false;
        }
        return row[0] <= maxGrey;
    };
    const int32_t centred = eyeX2();

    SetEnvironmentVariableA("VCSIM_OFFSET_X_PCT", "-10");
    SetEnvironmentVariableA("VCSIM_BACKDROP", "plain");
    SetEnvironmentVariableA("VCSIM_LIGHT", "0.5");
    // The subject sways by up to 2 pixels either way in a preview frame.
    EXPECT_NEAR(eyeX2(), centred, 4) << "read at the next open, not before";
    EXPECT_FALSE(topRowIsOneGrey(255));
    ASSERT_EQ(VcOpen(), 0);
    EXPECT_NEAR(eyeX2(), centred - 54, 4);
    EXPECT_TRUE(topRowIsOneGrey(130)) << "plain backdrop of 222 at about half the light";

    for (const char* name : {"VCSIM_OFFSET_X_PCT", "VCSIM_BACKDROP", "VCSIM_LIGHT"}) {
        SetEnvironmentVariableA(name, nullptr);
    }
    ASSERT_EQ(VcOpen(), 0);
    EXPECT_NEAR(eyeX2(), centred, 4);
    EXPECT_FALSE(topRowIsOneGrey(255));
    VcSetControlValue(vc::VcCtlFaceDetect, 0, 4);
}

TEST_F(Library, UnplugFileTakesTheCameraAwayUntilRemoved) {
    Mode(false);
    std::vector<uint8_t> pixels(vc::kPreviewFrameBytes);
    ASSERT_EQ(VcGetImage(pixels.data(), vc::kPreviewFrameBytes, nullptr), 0);
    std::ofstream(plugPath) << "unplugged";
    EXPECT_NE(VcGetImage(pixels.data(), vc::kPreviewFrameBytes, nullptr), 0);
    EXPECT_NE(VcOpen(), 0);
    ASSERT_TRUE(DeleteFileA(plugPath.c_str()));
    ASSERT_EQ(VcOpen(), 0);
    EXPECT_EQ(VcSetControlValue(vc::VcCtlOpenArg25, 1, 4), 0);
    Mode(false);
    EXPECT_EQ(VcGetImage(pixels.data(), vc::kPreviewFrameBytes, nullptr), 0);
}

TEST_F(Library, CallLogHasOneTimedLinePerCall) {
    VcSetControlValue(vc::VcCtlData, 500, 4);
    Sleep(60);
    VcSetControlValue(vc::VcCtlCommand, vc::VcCmdMoveZoom, 4);
    Query(vc::VcCmdReadZoom);

    std::ifstream file(logPath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 5u);
    const std::regex format(
        R"( *(\d+) Vc(Open|Close|SetControlValue|GetControlValue|GetImage|GetFaceInfo)( .*)? -> .+)");
    uint64_t previous = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        const uint64_t ms = std::stoull(match[1].str());
        EXPECT_GE(ms, previous) << line;
        previous = ms;
    }
    const size_t n = lines.size();
    std::smatch before, after;
    const std::regex stamped(R"( *(\d+) (.*))");
    ASSERT_TRUE(std::regex_match(lines[n - 4], before, stamped));
    ASSERT_TRUE(std::regex_match(lines[n - 3], after, stamped));
    EXPECT_EQ(before[2].str(), "VcSetControlValue 29 500 4 -> 0");
    EXPECT_EQ(after[2].str(), "VcSetControlValue 11 157 4 -> 0");
    EXPECT_GE(std::stoull(after[1].str()) - std::stoull(before[1].str()), 55u);
    EXPECT_NE(lines[n - 1].find("VcGetControlValue 29 -> 500"), std::string::npos);
}

}  // namespace
