// Captures on the simulated camera, driven as an operator would: review, colour
// correction, Save, the output files, the flash's recharge time, the file-name
// dialog and the badge partner's messages.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <thread>

#include "picture_files_win.h"
#include "portraitdesk/imaging/face_crop.h"
#include "portraitdesk/settings/station_settings.h"
#include "station_test_support_win.h"

namespace e2e {
namespace {

constexpr int kCapture = 1023;
constexpr int kDontSave = 1028;
constexpr int kSave = 1029;
constexpr int kRedSlider = 1198;
const char kOutputFolder[] = "C:\\users\\Public\\pd-e2e-output\\";

void Click(HWND window, int id) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

bool InReview(HWND window) { return IsWindowVisible(GetDlgItem(window, kSave)) != FALSE; }

void WriteSetting(const char* key, const std::string& value) {
    WritePrivateProfileStringA(kStationIniSection, key, value.c_str(), kStationIni);
}

class StationCapture : public StationScenario {
protected:
    void SetUp() override {
        StationScenario::SetUp();
        CreateDirectoryA(kOutputFolder, nullptr);
        for (const char* name : {"Orrivex Usb.jpg", "Orrivex USB.BMP", "card.7.JPG"}) {
            RemoveFile(std::string(kOutputFolder) + name);
        }
        // An INI file of our own: the station then leaves the registry alone.
        WriteSetting("Face Vertical Offset", "425");
        WriteSetting("Path", kOutputFolder);
        WriteSetting("JPG File Name", std::string(kOutputFolder) + "Orrivex USB.JPG");
        // The subject stands far for most captures here: no eye-width warning
        // unless a scenario asks for it.
        WriteSetting("Minimal Zoom Check", "0");
    }
    void TearDown() override { RemoveFile(log_); }

    std::map<std::string, std::string> Saved() {
        const auto entries = ReadIniSection(kStationIni, kStationIniSection);
        return {entries.begin(), entries.end()};
    }

    // Captures and waits for the review to show.
    void CaptureForReview(HWND window) {
        Click(window, kCapture);
        ASSERT_TRUE(WaitFor([&] { return InReview(window); }, 20000));
    }

    const std::string log_ = TempFileName("camlog");
};

// The face record the crop used: the last one read after the still was taken.
std::optional<std::pair<pd::FaceRectangle, int32_t>> StillFace(const std::string& log) {
    const size_t still = log.rfind("VcGetImage 6220800");
    if (still == std::string::npos) return std::nullopt;
    std::istringstream lines(log.substr(still));
    std::string line;
    std::optional<std::pair<pd::FaceRectangle, int32_t>> face;
    while (std::getline(lines, line)) {
        const size_t at = line.find("VcGetFaceInfo -> found 1 rect ");
        int l, t, r, b, e1, e2;
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "VcGetFaceInfo -> found 1 rect %d %d %d %d eyes %d %d",
                        &l, &t, &r, &b, &e1, &e2) == 6) {
            face = std::make_pair(pd::FaceRectangle{l, t, r, b}, e1 - e2);
        }
    }
    return face;
}

TEST_F(StationCapture, AutoZoomThenAFaceCropIsSavedAsJpegWithItsResolution) {
    WriteSetting("Capture Type", "1");
    WriteSetting("Save File Type", "0");
    WriteSetting("Look For Face", "1");
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log_}});
    ASSERT_NE(window, nullptr);
    // "Settings" opens the "Auto Crop Control" window beside the main window;
    // choose 150 pixels there and press "Set Zoom".
    SendMessageA(GetDlgItem(window, 1245), BM_CLICK, 0, 0);
    HWND autoCrop = WaitForWindow("Auto Crop Control", 10000, station.pid());
    ASSERT_NE(autoCrop, nullptr);
    RECT mainRect = {};
    RECT toolRect = {};
    GetWindowRect(window, &mainRect);
    GetWindowRect(autoCrop, &toolRect);
    EXPECT_EQ(toolRect.left, mainRect.right);
    EXPECT_EQ(toolRect.top, mainRect.top);
    HWND list = GetDlgItem(autoCrop, 1266);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 7);
    const LRESULT choice = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("150 Pixels"));
    ASSERT_GE(choice, 0);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
    SendMessageA(autoCrop, WM_COMMAND, MAKEWPARAM(1266, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    SendMessageA(GetDlgItem(autoCrop, 1171), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = ReadWholeFile(log_);
            size_t offs = 0;
            for (size_t at = log.find("VcSetControlValue 173 0"); at != std::string::npos;
                 at = log.find("VcSetControlValue 173 0", at + 1)) {
                ++offs;
            }
            return offs >= 4;  // two at start-up, two when the run ends
        },
        30000));
    // The window's refresh shows the width the run reached.
    ASSERT_TRUE(
        WaitFor([&] { return std::atoi(ControlText(autoCrop, 1242).c_str()) >= 144; }, 5000))
        << ControlText(autoCrop, 1242);

    CaptureForReview(window);
    Click(window, kSave);
    const std::string file = std::string(kOutputFolder) + "Orrivex Usb.jpg";
    ASSERT_TRUE(WaitFor([&] { return FileExists(file) && !InReview(window); }, 20000));

    const auto face = StillFace(ReadWholeFile(log_));
    ASSERT_TRUE(face.has_value());
    EXPECT_GE(face->second, 144) << "auto-zoom brought the eyes near 150 pixels";
    pd::StationSettings defaults;
    defaults.lookForFace = 1;
    const pd::FaceCropBox box =
        pd::ComputeFaceCropBox(pd::FaceCropInputsFrom(defaults, face->first, face->second));

    const auto jpeg = ReadJpegFacts(ReadWholeFile(file));
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->width, box.trimmed.width);
    EXPECT_EQ(jpeg->height, box.trimmed.height);
    EXPECT_EQ(jpeg->width * 4, jpeg->height * 3) << "the 3:4 face crop of \"No Cropping\"";
    EXPECT_EQ(jpeg->densityUnits, 1);
    EXPECT_EQ(jpeg->xDensity, 96);
    EXPECT_EQ(jpeg->yDensity, 96);
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

TEST_F(StationCapture, RedTrackbarAtTheTopShiftsRedBy50AndIsSaved) {
    WriteSetting("Capture Type", "2");
    WriteSetting("Save File Type", "0");
    WriteSetting("Horizontal_DPI", "300");
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    const std::string file = std::string(kOutputFolder) + "Orrivex USB.BMP";

    // A plain capture first, then one with the red thumb at the top.
    CaptureForReview(window);
    Click(window, kSave);
    ASSERT_TRUE(WaitFor([&] { return FileExists(file) && !InReview(window); }, 20000));
    const auto plain = ReadBmp(ReadWholeFile(file));
    ASSERT_TRUE(plain.has_value());
    RemoveFile(file);

    CaptureForReview(window);
    HWND slider = GetDlgItem(window, kRedSlider);
    EXPECT_TRUE(IsWindowVisible(slider));
    SendMessageA(slider, TBM_SETPOS, TRUE, -50);
    SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, -50),
                 reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(ControlText(window, 1201), "50");
    Click(window, kSave);
    ASSERT_TRUE(WaitFor([&] { return FileExists(file) && !InReview(window); }, 20000));
    const auto red = ReadBmp(ReadWholeFile(file));
    ASSERT_TRUE(red.has_value());
    ASSERT_EQ(red->width, plain->width);
    ASSERT_EQ(red->height, plain->height);
    EXPECT_EQ(red->xPelsPerMeter, 11820) << "300 DPI x 39.4";
    EXPECT_EQ(red->yPelsPerMeter, 3782) << "96 DPI x 39.4";

    // The subject sways between the captures, the wall does not: wherever green
    // and blue are unchanged it is the same point, and only red moved.
    int compared = 0;
    int saturated = 0;
    for (int y = 0; y < red->height; y += 3) {
        for (int x = 0; x < red->width; x += 3) {
            const uint8_t* before = plain->At(x, y);
            const uint8_t* after = red->At(x, y);
            if (after[1] != before[1] || after[2] != before[2]) continue;
            ASSERT_EQ(after[0], std::min(before[0] + 50, 255)) << x << "," << y;
            saturated += before[0] + 50 > 255;
            ++compared;
        }
    }
    EXPECT_GT(compared, red->width * red->height / 20);
    EXPECT_GT(saturated, 0) << "the skin's red saturates at 255";
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    EXPECT_EQ(Saved()["RedLiveCorrection"], "50");
}

TEST_F(StationCapture, ASecondFlashCaptureWithinFourSecondsFindsTheFlashCharging) {
    WriteSetting("FlashCapture", "1");
    WriteSetting("PreviewCapture", "0");
    WriteSetting("Capture Type", "0");
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    // Without review the capture goes to the clipboard and the live picture returns.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Click(window, kCapture);
    ASSERT_TRUE(WaitFor([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, 20000));
    Click(window, kCapture);
    HWND box = WaitForWindow("Flash Charging", 3000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Flash Charging");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitWindowGone(box, 5000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

// Without review the name is asked at once. A name no file can have is
// refused with its reason; a cancelled name keeps the capture, which waits in
// the review until "Save" gets a name; the name is cut at its last full stop.
TEST_F(StationCapture, AUserFileNameIsCheckedKeptUntilSavedAndCutAtItsLastFullStop) {
    WriteSetting("Capture Type", "1");
    WriteSetting("Save File Type", "1");
    WriteSetting("PreviewCapture", "0");
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    auto nameDialog = [&] {
        HWND dialog = WaitForWindow("Enter file Name", 10000, station.pid());
        // The window can be found before its dialog has filled in its fields.
        EXPECT_TRUE(dialog && WaitFor([&] { return ControlText(dialog, 1217) == "JPG"; }, 5000))
            << ControlText(dialog, 1217);
        return dialog;
    };
    auto cancel = [&](HWND dialog) {
        PressButton(dialog, IDCANCEL);
        ASSERT_TRUE(WaitWindowGone(dialog, 10000));
        // Once the station answers again, the Save or the capture has ended.
        SendMessageA(window, WM_NULL, 0, 0);
    };

    Click(window, kCapture);
    HWND dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, 1215), kOutputFolder);
    SendMessageA(GetDlgItem(dialog, 1214), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("what?.jpg"));
    PressButton(dialog, IDOK);
    EXPECT_TRUE(WaitFor([&] { return !ControlText(dialog, 1216).empty(); }, 5000));
    EXPECT_NE(ControlText(dialog, 1216).find("cannot contain"), std::string::npos)
        << ControlText(dialog, 1216);
    EXPECT_TRUE(IsWindow(dialog));
    cancel(dialog);
    EXPECT_TRUE(InReview(window)) << "the capture is kept";

    Click(window, kSave);
    dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    cancel(dialog);
    EXPECT_TRUE(InReview(window)) << "still kept";

    Click(window, kSave);
    dialog = nameDialog();
    ASSERT_NE(dialog, nullptr);
    SendMessageA(GetDlgItem(dialog, 1214), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("card.7.png"));
    PressButton(dialog, IDOK);
    const std::string file = std::string(kOutputFolder) + "card.7.JPG";
    ASSERT_TRUE(WaitFor([&] { return FileExists(file) && !InReview(window); }, 20000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
}

TEST_F(StationCapture, ACaptureWithTheEyesTooNarrowWarnsBeforeTheReview) {
    WriteSetting("Minimal Zoom Check", "1");
    WriteSetting("Eye Distance Limit", "130");
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    Click(window, kCapture);
    // At zoom 0 the simulated subject's eyes are about 70 pixels apart.
    HWND warning = WaitForWindow("Set Zoom For Proper Eye Pixel Distance", 20000, station.pid());
    ASSERT_NE(warning, nullptr);
    // The window can be found before its dialog has filled in the text.
    std::string text;
    WaitFor([&] { return !(text = ControlText(warning, 1227)).empty(); }, 10000);
    EXPECT_NE(text.find("Captured Eye Pixel Width is "), std::string::npos) << text;
    EXPECT_NE(text.find("below the Preset Zoom Setting of 130 pixels"), std::string::npos) << text;
    SendMessageA(GetDlgItem(warning, 1264), BM_CLICK, 0, 0);  // "Don't Show this error again"
    PressButton(warning, IDOK);
    ASSERT_TRUE(WaitFor([&] { return InReview(window); }, 20000)) << "the capture goes on";
    Click(window, kDontSave);
    ASSERT_TRUE(WaitFor([&] { return !InReview(window); }, 20000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    EXPECT_EQ(Saved()["Minimal Zoom Check"], "0");
}

// A badge partner: a window of its own thread that counts what the station sends.
class Partner {
public:
    Partner() : thread_([this] { Run(); }) {
        while (!window_) Sleep(10);
    }
    ~Partner() {
        PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_; }
    // The station whose review buttons are looked at when it reports an output.
    void Watch(HWND station) { station_ = station; }
    int saved() const { return saved_; }
    bool reviewButtonsShownWhenTold() const { return reviewButtonsShownWhenTold_; }
    bool captureShownWhenTold() const { return captureShownWhenTold_; }
    int closing() const { return closing_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Partner*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == WM_USER + 300) {
            // The station waits in SendMessage: this is what it shows meanwhile.
            const HWND station = self->station_;
            self->reviewButtonsShownWhenTold_ =
                IsWindowVisible(GetDlgItem(station, kSave)) != FALSE ||
                IsWindowVisible(GetDlgItem(station, kDontSave)) != FALSE;
            self->captureShownWhenTold_ = IsWindowVisible(GetDlgItem(station, kCapture)) != FALSE;
            ++self->saved_;
        }
        if (self && message == WM_USER + 301) ++self->closing_;
        if (message == WM_CLOSE) {
            DestroyWindow(hwnd);
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    void Run() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PortraitDeskTestPartner";
        RegisterClassA(&windowClass);
        HWND hwnd = CreateWindowA("PortraitDeskTestPartner", "Partner", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_ = hwnd;
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }

    std::atomic<HWND> window_{nullptr};
    std::atomic<HWND> station_{nullptr};
    std::atomic<bool> reviewButtonsShownWhenTold_{true};
    std::atomic<bool> captureShownWhenTold_{false};
    std::atomic<int> saved_{0};
    std::atomic<int> closing_{0};
    std::thread thread_;
};

TEST_F(StationCapture, ThePartnerAttachesIsToldOfTheOutputParksAndResumes) {
    WriteSetting("Entrust-InstantID Compatible", "1");
    WriteSetting("Capture Type", "1");  // the attach switches it to the clipboard
    Partner partner;
    Process station;
    HWND window = StartStation(station);
    ASSERT_NE(window, nullptr);
    partner.Watch(window);
    EXPECT_EQ(SendMessageA(window, WM_USER + 200, reinterpret_cast<WPARAM>(partner.window()), 0),
              0);

    // Attached: no close.
    PostMessageA(window, WM_CLOSE, 0, 0);
    HWND refusal = WaitForWindow("Close Not Available", 10000, station.pid());
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(MessageBoxText(refusal), "Must Take a Capture before Proceeding");
    PressButton(refusal, IDOK);
    ASSERT_TRUE(WaitWindowGone(refusal, 5000));

    // Capture and Save: the partner is told and the station parks itself.
    CaptureForReview(window);
    Click(window, kSave);
    ASSERT_TRUE(WaitFor([&] { return partner.saved() == 1; }, 20000));
    EXPECT_FALSE(partner.reviewButtonsShownWhenTold()) << "Save and Don't Save hidden first";
    EXPECT_TRUE(partner.captureShownWhenTold()) << "CAPTURE back before the partner is told";
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 10000)) << "parked";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << "the attach chose the clipboard";
    CloseClipboard();

    PostMessageA(window, WM_USER + 250, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 10000)) << "resumed";
    // Parked and resumed, the station is no longer attached: it closes.
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    EXPECT_EQ(partner.closing(), 1);
    EXPECT_EQ(Saved()["Capture Type"], "0");
}

// A camera unplugged between the last frame and the still delivers no still:
// the buffer holds the previous capture, which must not go out as this one.
TEST_F(StationCapture, AStillTheCameraDidNotDeliverIsToldAndNeverSaved) {
    WriteSetting("Capture Type", "2");
    WriteSetting("Save File Type", "0");
    WriteSetting("PreviewCapture", "0");
    const std::string plug = TempFileName("unplugged");
    RemoveFile(plug);
    const std::string picture = std::string(kOutputFolder) + "Orrivex USB.BMP";
    Process station;
    HWND window = StartStation(station, {{"VCSIM_LOG", log_}, {"VCSIM_UNPLUG_FILE", plug}});
    ASSERT_NE(window, nullptr);
    Click(window, kCapture);
    ASSERT_TRUE(WaitFor([&] { return FileExists(picture); }, 20000));
    RemoveFile(picture);

    CloseHandle(CreateFileA(plug.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(WaitFor(
        [&] { return ReadWholeFile(log_).find("VcOpen -> 1") != std::string::npos; }, 20000));
    Click(window, kCapture);
    HWND box = WaitForWindow("Capture", 20000, station.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              "The camera did not deliver the picture. Is it connected? Nothing was saved: please "
              "capture again.");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitWindowGone(box, 5000));
    EXPECT_FALSE(FileExists(picture));

    // Plugged back in, the next capture is saved.
    ASSERT_TRUE(WaitFor(
        [&] {
            RemoveFile(plug);
            return !FileExists(plug);
        },
        5000));
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = ReadWholeFile(log_);
            return log.find("VcGetImage 1555200 -> 0", log.rfind("VcOpen -> 0")) !=
                   std::string::npos;
        },
        20000));
    Click(window, kCapture);
    EXPECT_TRUE(WaitFor([&] { return FileExists(picture); }, 20000));
    EXPECT_EQ(CloseStation(station, window), std::optional<DWORD>(0));
    RemoveFile(picture);
}

}  // namespace
}  // namespace e2e
