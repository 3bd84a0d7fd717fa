// The camera commands of a station start and close, as the simulated camera logs
// them: every call in order, and the pauses between them.
#include <gtest/gtest.h>

#include <sstream>

#include "station_test_support_win.h"

namespace e2e {
namespace {

struct LoggedCall {
    uint32_t ms;
    std::string call;    // the call and its arguments
    std::string result;  // what it returned
};

std::vector<LoggedCall> ReadCallLog(const std::string& path) {
    std::vector<LoggedCall> calls;
    std::istringstream lines(ReadWholeFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        LoggedCall call{};
        fields >> call.ms;
        std::string rest;
        std::getline(fields >> std::ws, rest);
        const size_t arrow = rest.find(" -> ");
        call.call = rest.substr(0, arrow);
        call.result = arrow == std::string::npos ? "" : rest.substr(arrow + 4);
        // Frames and face records belong to the live picture, not to start-up.
        if (call.call.rfind("VcGetImage", 0) == 0 || call.call.rfind("VcGetFaceInfo", 0) == 0) {
            continue;
        }
        calls.push_back(call);
    }
    return calls;
}

// One expected call: its text, the pause before it, and its result when the
// scenario depends on it.
struct Expected {
    std::string call;
    uint32_t pauseBefore = 0;
    std::string result = "";
};

std::vector<Expected> Set(int control, int value, uint32_t pauseBefore = 0, int size = 4) {
    return {{"VcSetControlValue " + std::to_string(control) + " " + std::to_string(value) + " " +
                 std::to_string(size),
             pauseBefore}};
}
std::vector<Expected> Get(int control, const std::string& result = "", uint32_t pause = 0) {
    return {{"VcGetControlValue " + std::to_string(control), pause, result}};
}
std::vector<Expected> Cmd(int opcode, uint32_t pauseBefore = 0, int size = 4) {
    return Set(11, opcode, pauseBefore, size);
}

void Append(std::vector<Expected>& all, const std::vector<Expected>& more) {
    all.insert(all.end(), more.begin(), more.end());
}

// Start-up of a station with default settings on a camera that answers at once.
std::vector<Expected> ExpectedStartAndClose() {
    std::vector<Expected> e;
    // The settings load sends the flash timing (the camera is not open yet).
    Append(e, Set(29, 600));
    Append(e, Cmd(127, 10));
    Append(e, Set(29, 700));
    Append(e, Cmd(128, 10));
    Append(e, Set(29, 4));
    Append(e, Cmd(129, 100));
    // Open, the open-time controls, init, identify.
    e.push_back({"VcOpen", 0, "0"});
    Append(e, Set(25, 1));
    Append(e, Set(52, 180));
    Append(e, Cmd(0));
    Append(e, Cmd(176));
    Append(e, Get(29, "1135", 10));
    // Face detection off, twice; preview mode.
    Append(e, Set(173, 0));
    Append(e, Set(173, 0));
    for (auto [control, value] : {std::pair{8, 0}, {31, 540}, {32, 960}, {33, 540}, {34, 960},
                                  {2, 0}, {3, 0}, {13, 2}, {8, 1}}) {
        Append(e, Set(control, value));
    }
    // "Auto White" 0: automatic white balance.
    Append(e, Cmd(7));
    // Camera init: wide metering, ready handshake, focus, sharpness, zoom restore.
    Append(e, Cmd(131, 50));
    Append(e, Cmd(137));
    Append(e, Get(6, "175"));
    Append(e, Cmd(137));
    Append(e, Cmd(170));
    Append(e, Get(29, "2"));
    Append(e, Set(29, 8));
    Append(e, Cmd(178));
    Append(e, Cmd(174));
    Append(e, Get(29, "8"));
    Append(e, Set(29, 0));
    Append(e, Cmd(157, 20));
    // Live settings of start-up: chroma, sharpness, white balance twice, gains, hold.
    Append(e, Set(29, 4, 20 + 25));
    Append(e, Cmd(31));
    Append(e, Cmd(32));
    Append(e, Get(29, "4"));
    Append(e, Set(29, 8));
    Append(e, Cmd(178));
    Append(e, Cmd(174));
    Append(e, Get(29, "8"));
    Append(e, Cmd(7));
    Append(e, Cmd(169));
    Append(e, Get(29, "0"));
    Append(e, Cmd(7, 200));
    Append(e, Cmd(169));
    Append(e, Get(29, "0"));
    Append(e, Cmd(144, 200));
    Append(e, Get(29, "", 30));
    Append(e, Cmd(144, 30, 0));
    Append(e, Get(29, "", 300));
    Append(e, Cmd(145, 30));
    Append(e, Get(6, "", 30));
    Append(e, Cmd(145, 30));
    Append(e, Get(6, "", 150));
    Append(e, Cmd(12, 30));
    Append(e, Cmd(169));
    Append(e, Get(29, "5"));
    // Flash off: the live brightness level for the read-out.
    Append(e, Cmd(26));
    Append(e, Get(29));
    // The zoom read-out.
    Append(e, Cmd(155));
    Append(e, Get(29, "0", 20));
    // Close: the zoom read back, then the camera closed.
    Append(e, Cmd(155, 20));
    Append(e, Get(29, "0", 20));
    e.push_back({"VcClose", 20, "0"});
    return e;
}

using StationStartupLog = StationScenario;

TEST_F(StationStartupLog, StartAndCloseSendTheCommandsInOrderWithTheirPauses) {
    const std::string log = TempFileName("camlog");
    RemoveFile(log);
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log}});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(CloseStation(station, window), std::optional<DWORD>(0));

    const std::vector<LoggedCall> calls = ReadCallLog(log);
    const std::vector<Expected> expected = ExpectedStartAndClose();
    ASSERT_EQ(calls.size(), expected.size()) << ReadWholeFile(log);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].call, expected[i].call) << "call " << i;
        if (!expected[i].result.empty()) {
            EXPECT_EQ(calls[i].result, expected[i].result) << "call " << i;
        }
        // Clock ticks are whole milliseconds: allow one on each side.
        if (i > 0 && expected[i].pauseBefore > 0) {
            EXPECT_GE(calls[i].ms - calls[i - 1].ms + 2, expected[i].pauseBefore)
                << "pause before call " << i << " (" << expected[i].call << ")";
        }
    }
    RemoveFile(log);
}

TEST_F(StationStartupLog, UnknownModelRunsWithTheLegacySettings) {
    const std::string log = TempFileName("camlog");
    Process station;
    ASSERT_TRUE(station.Start(kStationExe, "", {{"VCSIM_MODEL", "999"}, {"VCSIM_LOG", log}}));
    HWND box = WaitForWindow("Camera Not Idendified", 60000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Camera Not Identified");
    PressButton(box, IDOK);

    HWND window = WaitForWindow(kStationTitle, 60000, station.pid());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitVisible(window, 30000));
    // The legacy key was created with its own defaults.
    EXPECT_EQ(ReadCurrentUserDword(kLegacyKey, "CropWidth"), std::optional<uint32_t>(635));
    ASSERT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    // An unidentified camera saves nothing on close.
    EXPECT_FALSE(FileExists(kStationIni));
    RemoveFile(log);
}

}  // namespace
}  // namespace e2e
