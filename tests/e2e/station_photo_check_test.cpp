// The photo check on the simulated camera in front of the plain backdrop: the
// clean subject passes, and each way of showing the subject badly gets its hint
// on the live picture and fails its own check alone in the report saved beside
// the photo. One station runs through every subject: the camera is unplugged
// and plugged back, and the simulator reads its new scene when it reopens.
// With the check off nothing of it shows or is written.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include "photo_station_scenario_win.h"

namespace e2e {
namespace {

constexpr int kCapture = 1023;
constexpr int kDontSave = 1028;
constexpr int kSave = 1029;
constexpr int kResultsText = 100;
constexpr int kDisplayWindow = 77;
constexpr int kCheckLine = 78;
const char kOutputFolder[] = "C:\\users\\Public\\pd-e2e-photocheck\\";

// The live line under the picture, "" while none shows.
std::string LiveLine(HWND window) {
    HWND line = GetDlgItem(GetDlgItem(window, kDisplayWindow), kCheckLine);
    if (!line || !IsWindowVisible(line)) return {};
    char text[128] = {};
    GetWindowTextA(line, text, sizeof text);
    return text;
}

void WritePhotoCheckSetting(const char* key, const char* value) {
    WritePrivateProfileStringA(kPhotoCheckSection, key, value, kStationIni);
}

class StationPhotoCheck : public PhotoStationScenario {
protected:
    StationPhotoCheck() : PhotoStationScenario(kOutputFolder) {}
    void SetUp() override {
        PhotoStationScenario::SetUp();
        RemoveOutput();
    }
    void TearDown() override {
        PhotoStationScenario::TearDown();
        RemoveOutput();
    }
    void RemoveOutput() {
        RemoveFile(photo_);
        RemoveFile(report_);
    }

    const std::string photo_ = std::string(kOutputFolder) + "subject.BMP";
    const std::string report_ = std::string(kOutputFolder) + "subject.json";
};

struct Subject {
    const char* name;
    const char* scene;  // simulator keys besides the plain backdrop
    const char* fails;  // the check that fails, "" for none
    const char* hint;
    // A cast of the whole scene shows on the neutral wall and on the skin alike.
    const char* alsoFails = "";
};

TEST_F(StationPhotoCheck, CleanSubjectPassesAndEachFaultFailsItsOwnCheckAlone) {
    WritePhotoCheckSetting("Enabled", "1");
    const Subject subjects[] = {
        {"clean", "", "", ""},
        {"subject right", "offset_x_pct = 10\n", "centring", "Move left"},
        {"subject high", "offset_y_pct = -10\n", "centring", "Camera up"},
        {"dim light", "light = 0.45\n", "exposure", "Too dark"},
        {"strong light", "light = 1.35\n", "exposure", "Too bright"},
        {"light from one side", "side_light = 0.5\n", "side_light", "Shadow on one side"},
        {"out of focus", "blur_px = 6\n", "sharpness", "Blurred"},
        {"warm cast", "cast_red = 1.1\ncast_blue = 0.85\n", "wall_colour", "Wall colour",
         "colour_cast"},
        {"busy backdrop", "backdrop = busy\n", "background", "Background not plain"},
        {"nobody there", "no_face = 1\n", "face", "No face found"},
    };
    WriteScene(subjects[0].scene);
    Process station;
    HWND window = StartStation(station, Environment());
    ASSERT_NE(window, nullptr);

    for (const Subject& subject : subjects) {
        SCOPED_TRACE(subject.name);
        if (subject.scene[0] != '\0') {
            // The simulator reads the new scene when the camera comes back.
            WriteScene(subject.scene);
            ASSERT_TRUE(Replug());
        }
        EXPECT_TRUE(WaitFor([&] { return LiveLine(window) == subject.hint; }, 10000))
            << "live line: " << LiveLine(window);

        RemoveOutput();
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kCapture)));
        ASSERT_TRUE(WaitFor([&] { return FileExists(photo_) && FileExists(report_); }, 20000));
        const nlohmann::json report = nlohmann::json::parse(ReadWholeFile(report_));
        EXPECT_EQ(report["file"], "subject.BMP");
        EXPECT_EQ(report["format"], "BMP");
        EXPECT_EQ(report["passed"], subject.fails[0] == '\0');
        EXPECT_EQ(report["checks"].size(), 10u);
        for (const nlohmann::json& check : report["checks"]) {
            const bool failed = check["result"] == "fail";
            const bool also = subject.alsoFails[0] != '\0' && check["check"] == subject.alsoFails;
            EXPECT_EQ(failed, check["check"] == subject.fails || also) << check.dump();
            if (failed && !also) {
                EXPECT_EQ(check["hint"], subject.hint);
            }
        }
    }
    ASSERT_EQ(CloseStation(station, window), 0u);
    const auto saved = ReadIniSection(kStationIni, kPhotoCheckSection);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.front(), (std::pair<std::string, std::string>{"Enabled", "1"}));
}

TEST_F(StationPhotoCheck, TheReviewShowsEachResultBesideTheMainWindow) {
    WritePhotoCheckSetting("Enabled", "1");
    WriteSetting("PreviewCapture", "1");
    WriteScene("side_light = 0.5\n");
    Process station;
    HWND window = StartStation(station, Environment());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LiveLine(window) == "Shadow on one side"; }, 10000));
    RECT saveBefore = {};
    GetWindowRect(GetDlgItem(window, kSave), &saveBefore);

    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kCapture)));
    HWND results = WaitForWindow("Photo Check Results", 20000, station.pid());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(WaitVisible(results, 5000));
    const std::string text = ControlText(results, kResultsText);
    EXPECT_EQ(text.rfind("Photo check: 1 failing\r\n", 0), 0u) << text;
    EXPECT_EQ(CountOf(text, "\r\n"), 10u) << "a line for each check";
    EXPECT_NE(text.find("side light: fail, Shadow on one side (side_light_ratio 0.49"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("exposure: pass"), std::string::npos) << text;
    // Beside the main window, which keeps its controls where they were.
    RECT main = {};
    RECT beside = {};
    GetWindowRect(window, &main);
    GetWindowRect(results, &beside);
    EXPECT_TRUE(beside.left >= main.right || beside.right <= main.left);
    EXPECT_EQ(GetForegroundWindow(), window) << "the review keeps the focus";

    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kDontSave, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kDontSave)));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(results); }, 10000));
    EXPECT_FALSE(FileExists(report_));
    ASSERT_EQ(CloseStation(station, window), 0u);
}

TEST_F(StationPhotoCheck, AClipboardSaveWritesNoReport) {
    WritePhotoCheckSetting("Enabled", "1");
    WriteSetting("Capture Type", "0");
    WriteScene("");
    Process station;
    HWND window = StartStation(station, Environment());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kCapture)));
    ASSERT_TRUE(WaitFor([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, 20000));
    ASSERT_EQ(CloseStation(station, window), 0u);
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((std::string(kOutputFolder) + "*.json").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST_F(StationPhotoCheck, OffShowsNothingAndWritesNoReportNorSection) {
    WriteScene("offset_x_pct = 10\n");
    Process station;
    HWND window = StartStation(station, Environment());
    ASSERT_NE(window, nullptr);
    Sleep(500);  // some twenty frames
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kCapture)));
    ASSERT_TRUE(WaitFor([&] { return FileExists(photo_); }, 20000));
    EXPECT_EQ(GetDlgItem(GetDlgItem(window, kDisplayWindow), kCheckLine), nullptr);
    ASSERT_EQ(CloseStation(station, window), 0u);
    EXPECT_FALSE(FileExists(report_));
    EXPECT_TRUE(ReadIniSection(kStationIni, kPhotoCheckSection).empty());
    EXPECT_EQ(ReadWholeFile(kStationIni).find("Photo Check"), std::string::npos);
    // The camera's face detection is turned on only for the still.
    const std::string log = ReadWholeFile(log_);
    EXPECT_EQ(CountOf(log, "VcSetControlValue 173 1"), 1u) << "one capture";
}

}  // namespace
}  // namespace e2e
