// Auto-zoom on the simulated camera: a run started with a target eye width
// drives the zoom motor until the subject's eye distance lies in the band, or
// ends with the operator's message when it cannot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "station_test_support_win.h"

namespace e2e {
namespace {

// Starts a run as "Set Zoom" does, with the target eye width in wParam.
UINT StartFaceFindingMessage() { return RegisterWindowMessageA("PortraitDesk.StartFaceFinding"); }

// One face record from the camera log. eye1 and eye2 stay 0 whenever the record reports no face or
// fails to parse.
struct FaceLine {
    bool found = false;
    int eye1 = 0;
    int eye2 = 0;
};

// The face records the station asked for, in order.
std::vector<FaceLine> FaceRecords(const std::string& log) {
    std::vector<FaceLine> faces;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines without a face reply are skipped. A "found 0" reply still adds a record, with
        // found false, so the vector keeps one entry per frame asked for.
        const size_t at = line.find("VcGetFaceInfo -> found ");
        if (at == std::string::npos) continue;
        FaceLine face;
        int left, top, right, bottom;
        // found is true only when all six numbers are read. A "found 0" line fails at the literal
        // "1", so nothing is assigned. The rectangle is read only to get past it.
        face.found = std::sscanf(line.c_str() + at, "VcGetFaceInfo -> found 1 rect %d %d %d %d eyes %d %d",
                                 &left, &top, &right, &bottom, &face.eye1, &face.eye2) == 6;
        faces.push_back(face);
    }
    return faces;
}

// Face detection goes off twice at the end of every run.
bool WaitRunEnded(const std::string& log, size_t detectionOffBefore, DWORD timeoutMs) {
    // Elapsed time is computed by unsigned DWORD subtraction, which stays correct even when
    // GetTickCount wraps.
    const DWORD start = GetTickCount();
    for (;;) {
        const std::string text = ReadWholeFile(log);
        size_t count = 0;
        // Every "detection off" line in the whole file is counted, so the threshold is absolute.
        // With 2 offs already logged at start-up, the run counts as ended once 4 are present.
        for (size_t at = text.find("VcSetControlValue 173 0 4"); at != std::string::npos;
             at = text.find("VcSetControlValue 173 0 4", at + 1)) {
            ++count;
        }
        // Returns as soon as the count is reached. Otherwise the file is re-read every 100 ms
        // until the timeout.
        if (count >= detectionOffBefore + 2) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(100);
    }
}

class StationAutoZoom : public StationScenario {
public:
    // Public so that the free helper below can start and close a station through the fixture
    // reference.
    HWND Start(Process& station, const std::map<std::string, std::string>& env) {
        return StartStation(station, env);
    }
    std::optional<DWORD> Close(Process& station, HWND window) {
        return CloseStation(station, window);
    }

protected:
    void TearDown() override { RemoveFile(log_); }
    const std::string log_ = TempFileName("camlog");
};

// A run from the default framing (zoom 0, subject at 6 ft) to the target.
void ExpectRunReachesTarget(StationAutoZoom& scenario, const std::string& log, int target) {
    Process station;
    HWND window = scenario.Start(station, {{"VCSIM_LOG", log}});
    ASSERT_NE(window, nullptr);
    // The target eye width travels in wParam, for example 130. lParam is unused.
    PostMessageA(window, StartFaceFindingMessage(), static_cast<WPARAM>(target), 0);
    // Start-up switched face detection off twice already.
    ASSERT_TRUE(WaitRunEnded(log, 2, 30000));

    // Records from the whole log, start-up frames included; the last one is the frame the run
    // stopped on.
    const std::vector<FaceLine> faces = FaceRecords(ReadWholeFile(log));
    ASSERT_FALSE(faces.empty());
    EXPECT_LT(faces.size(), 45u) << "frames of the run";
    // The band is checked on twice the eye distance. For 130: 0.04×130 = 5.2, so doubled must lie
    // in [128.8, 135.2]. For 180: [176.8, 187.2].
    const int doubled = 2 * (faces.back().eye1 - faces.back().eye2);
    EXPECT_GE(doubled, (target + 4) - 0.04 * target);
    EXPECT_LE(doubled, target + 0.04 * target);
    // With a null class, FindWindowA searches every top-level window, so this catches a "Face Not
    // Found" box from any process.
    EXPECT_EQ(FindWindowA(nullptr, "Face Not Found"), nullptr);

    // The read-out shows the zoom the run ended on, and the close saves it.
    const std::string readout = ControlText(window, 1259);
    EXPECT_GT(std::atoi(readout.c_str()), 0) << readout;
    ASSERT_EQ(scenario.Close(station, window), std::optional<DWORD>(0));
    const auto entries = ReadIniSection(kStationIni, kStationIniSection);
    std::map<std::string, std::string> saved(entries.begin(), entries.end());
    // The saved position is in hundredths of the read-out. Integer division maps a saved 1234 to a
    // shown 12.
    EXPECT_EQ(std::atoi(saved["Zoom Position"].c_str()) / 100, std::atoi(readout.c_str()));
}

TEST_F(StationAutoZoom, ARunReachesTheBandOfTarget130) { ExpectRunReachesTarget(*this, log_, 130); }

TEST_F(StationAutoZoom, ARunReachesTheBandOfTarget180) { ExpectRunReachesTarget(*this, log_, 180); }

TEST_F(StationAutoZoom, ASubjectTooCloseEndsTheRun) {
    Process station;
    // No log is requested here, so the run is judged only by the message box it ends with.
    HWND window = StartStation(station, {{"VCSIM_DISTANCE_FT", "2"}});
    ASSERT_NE(window, nullptr);
    PostMessageA(window, StartFaceFindingMessage(), 130, 0);
    HWND box = WaitForWindow("Subject too Close to Camera", 30000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Subject too Close to Camera for Selected Eye Width");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitWindowGone(box, 10000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

TEST_F(StationAutoZoom, NoFaceInTheFirstFrameStopsTheZoomAndTellsTheOperator) {
    Process station;
    HWND window = StartStation(station, {{"VCSIM_NO_FACE", "1"}, {"VCSIM_LOG", log_}});
    ASSERT_NE(window, nullptr);
    PostMessageA(window, StartFaceFindingMessage(), 130, 0);
    HWND box = WaitForWindow("Face Not Found", 30000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              "Face Not Found - Verify: \r\n"
              "1.Subject is positioned, and viewable in live preview.\r\n"
              "2.Both eyes are visible and looking directly into camera.\r\n"
              "3.Zoom is not set very wide or very tight.\r\n"
              "4.Correct Zoom with manual control if set too wide or too tight \r\n"
              "5.Once corrected click Set Zoom again to locate Face \r\n");
    // The zoom was stopped before the message.
    const std::string log = ReadWholeFile(log_);
    // The stop command (command 3) must appear after the first empty face reply, not merely
    // somewhere in the log.
    const size_t firstFace = log.find("VcGetFaceInfo -> found 0");
    ASSERT_NE(firstFace, std::string::npos);
    EXPECT_NE(log.find("VcSetControlValue 11 3 4", firstFace), std::string::npos);
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitWindowGone(box, 10000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

TEST_F(StationAutoZoom, TypingIntoTheZoomReadoutMovesTheZoomUpToItsRange) {
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log_}});
    ASSERT_NE(window, nullptr);
    HWND readout = GetDlgItem(window, 1259);
    EXPECT_TRUE(GetWindowLongA(readout, GWL_STYLE) & ES_READONLY) << "read-only until focused";

    // A click gives the box the focus: it becomes writable and empty.
    PostMessageA(readout, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(readout, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    // Polls for up to 100 × 20 ms = 2 s for the read-only style to drop after the click.
    for (int i = 0; i < 100 && (GetWindowLongA(readout, GWL_STYLE) & ES_READONLY); ++i) Sleep(20);
    ASSERT_FALSE(GetWindowLongA(readout, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(ControlText(window, 1259), "");

    // Each posted digit is handled on its own. The prefix typed so far, times 100, becomes the
    // zoom target: "3" → 300, "30" → 3000, "309" → 30900.
    for (char key : std::string("309")) PostMessageA(readout, WM_CHAR, key, 1);
    // Each keystroke moves the zoom: 300, 3000, then 30900.
    const std::string moveTo30900 = "VcSetControlValue 29 30900 4 -> 0\n";
    const DWORD start = GetTickCount();
    std::string log;
    size_t written = std::string::npos;
    // Waits up to 10 s for the 30900 move with its "-> 0" result, followed later in the log by
    // command 157.
    while (GetTickCount() - start < 10000) {
        log = ReadWholeFile(log_);
        written = log.find(moveTo30900);
        if (written != std::string::npos &&
            log.find("VcSetControlValue 11 157 4", written) != std::string::npos) {
            break;
        }
        Sleep(50);
    }
    ASSERT_NE(written, std::string::npos) << "309 moves the zoom to 30900";
    EXPECT_NE(log.find("VcSetControlValue 11 157 4", written), std::string::npos);
    // The intermediate 3000 move may appear anywhere in the log, since it precedes the 30900 move.
    EXPECT_NE(log.find("VcSetControlValue 29 3000 4"), std::string::npos);

    // One more digit: 3090 x 100 is past the range.
    PostMessageA(readout, WM_CHAR, '0', 1);
    // "3090" would mean 309000, which is beyond the zoom range. The box must appear and the move
    // must never be sent.
    HWND box = WaitForWindow("Exceeded Max Zoom Range", 10000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Exceeded Max Zoom Range");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitWindowGone(box, 10000));
    EXPECT_EQ(ReadWholeFile(log_).find("VcSetControlValue 29 309000 4"), std::string::npos);
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

// The camera's answer to the last zoom read (command 155, then control 29).
int LastZoomRead(const std::string& log) {
    // rfind picks the latest zoom-read command. The read of control 29 must follow it; -1 means
    // either line is missing.
    const size_t command = log.rfind("VcSetControlValue 11 155 4");
    if (command == std::string::npos) return -1;
    const size_t read = log.find("VcGetControlValue 29 -> ", command);
    if (read == std::string::npos) return -1;
    // atoi stops at the first non-digit, so a trailing "\n" is harmless.
    return std::atoi(log.c_str() + read + std::strlen("VcGetControlValue 29 -> "));
}

TEST_F(StationAutoZoom, HoldingKeypadPlusShowsWhereTheCameraStopped) {
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log_}});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ControlText(window, 1259), "0");

    // WM_KEYDOWN is posted straight to the main window. The 1.5 s sleep keeps the zoom motor
    // running before the release.
    PostMessageA(window, WM_KEYDOWN, VK_ADD, 1);
    Sleep(1500);
    // The lParam 0xC0000001 sets the previous-state and transition bits, marking a release with a
    // repeat count of 1.
    PostMessageA(window, WM_KEYUP, VK_ADD, 0xC0000001);
    // The stop, then a fresh read of the zoom.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = ReadWholeFile(log_);
            // Requires the last stop, then a zoom-read command after it, then a read of control
            // 29. If the command is missing, find from npos also yields npos.
            const size_t stop = log.rfind("VcSetControlValue 11 3 4");
            return stop != std::string::npos &&
                   log.find("VcGetControlValue 29", log.find("VcSetControlValue 11 155 4", stop)) !=
                       std::string::npos;
        },
        10000));
    const int position = LastZoomRead(ReadWholeFile(log_));
    // At least 100 ensures the read-out below must show at least 1.
    EXPECT_GE(position, 100) << "the zoom ran for a second and a half";
    // The read-out may lag the camera read, so it is polled for up to 5 s to show position / 100.
    ASSERT_TRUE(WaitFor([&] { return ControlText(window, 1259) == std::to_string(position / 100); },
                        5000))
        << ControlText(window, 1259) << " for " << position;
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace e2e
