// The photo check's verdicts over a table of subjects, through one running
// station: clean subjects of every skin tone pass in the centre crop and in two
// face-crop formats; each fault fails its own check alone, for a light and a very
// dark subject; and a JPG saved at two qualities is judged as encoded: its
// report's sharpness is the sharpness of the decoded file. Between rows the
// operator's choices change where an operator makes them (the Auto Crop box, the
// "Crop" and "Capture Type" pages of the open "Adjust" sheet; the station saves
// and reloads its settings when the camera goes and comes back), and the camera is
// unplugged and plugged back: at the reopen the simulator reads the row's scene.
#include <gtest/gtest.h>
#include <windows.h>
// clang-format off
#include <commctrl.h>
#include <prsht.h>
// clang-format on

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "photo_station_scenario_win.h"
#include "picture_files_win.h"
#include "portraitdesk/photocheck/photo_check.h"

namespace e2e {
namespace {

constexpr int kCapture = 1023;
constexpr int kAdjust = 1044;
constexpr int kAutoCrop = 1129;  // "Auto Crop" on the main window: the face crop
// The "Crop" page (the fourth) and its formats.
constexpr int kCropPage = 3;
constexpr int kNoCropping = 1103;
constexpr int kFourFifths = 1104;
constexpr int kTwoThirds = 1106;
// The "Capture Type" page (the third): JPG or BMP under a fixed name, and the
// compression factor (quality = 100 - factor).
constexpr int kCapturePage = 2;
constexpr int kCompression = 1011;
constexpr int kJpg = 1211;
constexpr int kBmp = 1212;
constexpr int kFixedName = 1218;
const char kOutputFolder[] = "C:\\users\\Public\\pd-e2e-phototable\\";

enum class Crop { kCentre, kFace45, kFace23 };
enum class Save { kBmp, kJpg90, kJpg75 };

struct Row {
    const char* name;
    int32_t tone;       // simulator skin tone 1 (very light) .. 6 (very dark)
    const char* scene;  // simulator keys besides the plain backdrop and the tone
    Crop crop;
    Save save;
    const char* fails;  // the check that fails alone, "" for none
};

std::string Describe(const Row& row) {
    static const char* const crops[] = {"centre crop", "face crop 4:5", "face crop 2:3"};
    static const char* const saves[] = {"BMP", "JPG q90", "JPG q75"};
    std::ostringstream text;
    text << row.name << ", tone " << row.tone << ", " << crops[static_cast<int>(row.crop)] << ", "
         << saves[static_cast<int>(row.save)];
    return text.str();
}

// The sharpness check's first measure in a report, or NaN.
double ReportedSharpness(const nlohmann::json& report) {
    for (const nlohmann::json& check : report["checks"]) {
        if (check["check"] == "sharpness" && !check["measures"].empty()) {
            return check["measures"][0]["value"].get<double>();
        }
    }
    return std::nan("");
}

struct PageSearch {
    int mark;
    HWND page;
};

BOOL CALLBACK FindPageWithMark(HWND child, LPARAM param) {
    auto* s = reinterpret_cast<PageSearch*>(param);
    if (GetDlgItem(child, s->mark) != nullptr) {
        s->page = child;
        return FALSE;
    }
    return TRUE;
}

class StationPhotoTable : public PhotoStationScenario {
protected:
    StationPhotoTable() : PhotoStationScenario(kOutputFolder) {}
    void SetUp() override {
        PhotoStationScenario::SetUp();
        RemoveOutput();
        WritePrivateProfileStringA(kPhotoCheckSection, "Enabled", "1", kStationIni);
    }
    void TearDown() override {
        PhotoStationScenario::TearDown();
        RemoveOutput();
    }
    void RemoveOutput() {
        for (const std::string& name : {bmp_, jpg_, bmpReport_, jpgReport_}) RemoveFile(name);
    }

    // The row's scene, read by the simulator at the next reopen.
    void WriteScene(const Row& row) {
        PhotoStationScenario::WriteScene("skin_tone = " + std::to_string(row.tone) + "\n" +
                                         row.scene);
    }

    // "Adjust" without a password: the sheet shows beside the main window and
    // stays open through the table.
    HWND OpenSheet(HWND window, DWORD pid) {
        SendMessageA(GetDlgItem(window, kAdjust), BM_CLICK, 0, 0);
        HWND sheet = WaitForWindow("Adjust", 10000, pid);
        return sheet && WaitVisible(sheet, 10000) ? sheet : nullptr;
    }
    // Shows page `index` (a page's window is made when first shown) and finds it
    // by one of its controls.
    static HWND ShowPage(HWND sheet, int index, int mark) {
        SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        PageSearch search{mark, nullptr};
        EnumChildWindows(sheet, &FindPageWithMark, reinterpret_cast<LPARAM>(&search));
        return search.page;
    }
    static void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    // The row's crop and output, chosen as the operator does.
    bool ChooseCropAndOutput(HWND window, HWND sheet, const Row& row) {
        HWND cropPage = ShowPage(sheet, kCropPage, kTwoThirds);
        HWND capturePage = ShowPage(sheet, kCapturePage, kCompression);
        if (!cropPage || !capturePage) return false;
        Click(cropPage, row.crop == Crop::kFace45   ? kFourFifths
                        : row.crop == Crop::kFace23 ? kTwoThirds
                                                    : kNoCropping);
        const bool face = row.crop != Crop::kCentre;
        const auto autoCrop = [&] {
            return SendDlgItemMessageA(window, kAutoCrop, BM_GETCHECK, 0, 0) == BST_CHECKED;
        };
        if (autoCrop() != face) Click(window, kAutoCrop);
        Click(capturePage, kFixedName);
        Click(capturePage, row.save == Save::kBmp ? kBmp : kJpg);
        const char* factor = row.save == Save::kJpg75 ? "25" : "10";
        SendDlgItemMessageA(capturePage, kCompression, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(factor));
        return autoCrop() == face;
    }

    // Captures and reads the report saved beside the photo; null when none came.
    nlohmann::json CaptureReport(HWND window, const Row& row) {
        RemoveOutput();
        const bool jpg = row.save != Save::kBmp;
        const std::string& photo = jpg ? jpg_ : bmp_;
        const std::string& reportFile = jpg ? jpgReport_ : bmpReport_;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kCapture)));
        nlohmann::json report;
        WaitFor(
            [&] {
                if (!FileExists(photo) || !FileExists(reportFile)) return false;
                report = nlohmann::json::parse(ReadWholeFile(reportFile), nullptr, false);
                return !report.is_discarded();
            },
            20000);
        return report.is_discarded() ? nlohmann::json() : report;
    }

    // The photo check run on the JPEG as decoded here, with the face the report
    // gives in the saved picture's pixels: the sharpness of the file itself.
    double DecodedSharpness(const nlohmann::json& report) {
        const auto picture = DecodeJpeg(ReadWholeFile(jpg_));
        if (!picture || !report["face"].value("found", false)) return std::nan("");
        pd::PhotoCheckInput input;
        input.image.pixels = picture->bgr.data();
        input.image.bytes = picture->bgr.size();
        input.image.width = picture->width;
        input.image.height = picture->height;
        input.image.stride = static_cast<size_t>(picture->width) * 3;
        input.image.bottomUp = false;
        const nlohmann::json& face = report["face"];
        input.face.found = true;
        input.face.box = {face["left"].get<int32_t>(), face["top"].get<int32_t>(),
                          face["right"].get<int32_t>(), face["bottom"].get<int32_t>()};
        input.face.eyeDistance = face["eye_distance"].get<int32_t>();
        const pd::PhotoCheckReport check = pd::RunPhotoCheck(input, pd::PhotoCheckBands{});
        const pd::CheckResult& sharpness = check[pd::CheckId::kSharpness];
        return sharpness.measureCount > 0 ? sharpness.measures[0].value : std::nan("");
    }

    const std::string bmp_ = std::string(kOutputFolder) + "subject.BMP";
    const std::string bmpReport_ = std::string(kOutputFolder) + "subject.json";
    const std::string jpg_ = std::string(kOutputFolder) + "Orrivex Usb.jpg";
    const std::string jpgReport_ = std::string(kOutputFolder) + "Orrivex Usb.json";
};

// The table: every clean row passes; every fault row fails its own check alone.
std::vector<Row> TableRows() {
    std::vector<Row> rows;
    for (int32_t tone = 1; tone <= 6; ++tone) {
        for (Crop crop : {Crop::kCentre, Crop::kFace45, Crop::kFace23}) {
            rows.push_back({"clean", tone, "", crop, Save::kBmp, ""});
        }
    }
    // Ordinary subjects and walls that are no fault.
    rows.push_back({"hair 25 % above, 20 % beside", 2,
                    "hair_above_pct = 25\nhair_beside_pct = 20\n", Crop::kCentre, Save::kBmp, ""});
    rows.push_back({"hair 25 % above, 20 % beside", 6,
                    "hair_above_pct = 25\nhair_beside_pct = 20\n", Crop::kFace45, Save::kBmp, ""});
    rows.push_back({"wall lit 200 to 245", 3,
                    "wall_light_left = 0.9009\nwall_light_right = 1.1036\n", Crop::kCentre,
                    Save::kBmp, ""});
    rows.push_back({"sensor noise 3", 5, "noise_sigma = 3\n", Crop::kCentre, Save::kBmp, ""});
    const struct {
        const char* name;
        const char* scene;
        const char* fails;
    } faults[] = {
        {"subject right", "offset_x_pct = 10\n", "centring"},
        {"half the light", "light = 0.5\n", "exposure"},
        {"strong light", "light = 1.4\n", "exposure"},
        {"washed out", "contrast = 0.3\n", "exposure"},
        {"light from one side", "side_light = 0.5\n", "side_light"},
        {"light from one side, milder", "side_light = 0.6\n", "side_light"},
        {"out of focus", "blur_px = 6\n", "sharpness"},
        {"out of focus and noisy", "blur_px = 6\nnoise_sigma = 3\n", "sharpness"},
        {"soft", "blur_px = 3\n", "sharpness"},
        {"cold lamp on the face", "subject_cast_blue = 1.3\n", "colour_cast"},
        {"strong warm lamp on the face", "subject_cast_red = 1.25\nsubject_cast_blue = 0.75\n",
         "colour_cast"},
        {"light-blue wall", "wall_colour = 200, 220, 240\n", "wall_colour"},
        {"busy backdrop", "backdrop = busy\n", "background"},
        // At the simulator's default offset (5 % right, 2 % down) the shadow lies
        // beside the head, where hair may be.
        {"shadow on the wall", "shadow_depth = 0.4\n", "background"},
    };
    for (int32_t tone : {1, 6}) {
        for (const auto& fault : faults) {
            rows.push_back({fault.name, tone, fault.scene, Crop::kCentre, Save::kBmp, fault.fails});
        }
    }
    rows.push_back({"nobody there", 2, "no_face = 1\n", Crop::kCentre, Save::kBmp, "face"});
    // The saved JPEG at two qualities.
    for (Save save : {Save::kJpg90, Save::kJpg75}) {
        for (int32_t tone : {1, 6}) {
            rows.push_back({"clean", tone, "", Crop::kCentre, save, ""});
            rows.push_back(
                {"out of focus", tone, "blur_px = 6\n", Crop::kFace45, save, "sharpness"});
        }
    }
    return rows;
}

TEST_F(StationPhotoTable, EveryToneCropAndFaultThroughOneRunningStation) {
    const std::vector<Row> rows = TableRows();
    WriteScene(rows.front());
    Process station;
    HWND window = StartStation(station, Environment());
    ASSERT_NE(window, nullptr);
    HWND sheet = OpenSheet(window, station.pid());
    ASSERT_NE(sheet, nullptr);
    bool first = true;
    for (const Row& row : rows) {
        const std::string name = Describe(row);
        SCOPED_TRACE(name);
        ASSERT_TRUE(ChooseCropAndOutput(window, sheet, row));
        if (!first) {
            WriteScene(row);
            ASSERT_TRUE(Replug());
        }
        first = false;
        const nlohmann::json report = CaptureReport(window, row);
        ASSERT_TRUE(report.is_object()) << "no report";
        EXPECT_EQ(report["passed"], row.fails[0] == '\0') << report["checks"].dump();
        bool seen = row.fails[0] == '\0';
        for (const nlohmann::json& check : report["checks"]) {
            const bool failed = check["result"] == "fail";
            const bool expected = check["check"] == row.fails;
            seen = seen || expected;
            EXPECT_EQ(failed, expected) << check.dump();
            if (failed) {
                EXPECT_FALSE(check["hint"].get<std::string>().empty()) << check.dump();
            }
        }
        EXPECT_TRUE(seen) << "the report has no check " << row.fails;
        if (row.save != Save::kBmp) {
            EXPECT_EQ(report["format"], "JPG");
            EXPECT_EQ(report["jpeg_quality"], row.save == Save::kJpg90 ? 90 : 75);
            // Reports round their values: within a hundredth.
            const double reported = ReportedSharpness(report);
            const double decoded = DecodedSharpness(report);
            EXPECT_NEAR(reported, decoded, std::max(0.05, 0.01 * std::fabs(decoded)));
        } else {
            EXPECT_EQ(report["format"], "BMP");
        }
    }
    ASSERT_EQ(CloseStation(station, window), 0u);
}

}  // namespace
}  // namespace e2e
