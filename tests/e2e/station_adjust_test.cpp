// The "Adjust" sheet driven in the running station on the simulated camera: its
// four pages, placement and close box, what the Flesh Tones, Advanced and Capture Type
// pages send to the camera (its call log) and store (the INI file after the
// close), the administrator's password and the locks it guards.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <prsht.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "station_test_support_win.h"

namespace e2e {
namespace {

constexpr int kAdjust = 1044;
constexpr int kCapture = 1023;
constexpr int kDontSave = 1028;
constexpr int kSave = 1029;
constexpr int kZoomIn = 1004;
constexpr int kZoomOut = 1006;
constexpr int kIris = 1008;
constexpr int kRedSlider = 1198;
constexpr int kBlueSlider = 1199;
constexpr int kColourDefault = 1171;
constexpr int kZoomReadout = 1259;

// One control only each page has, by page index.
constexpr int kPageMarks[] = {1123, 1202, 1011, 1106, 1300};
const char* const kPageTitles[] = {"Flesh Tones", "Advanced", "Capture Type", "Crop",
                                   "Photo Check"};

constexpr int kPageDefaults = 1084;
constexpr int kLiveRedSpin = 1111;
constexpr int kLiveColorSpin = 1115;
constexpr int kWhiteAuto = 1208;
constexpr int kWhiteManual = 1209;
constexpr int kLiveSharpnessSpin = 1204;
constexpr int kFirmware = 1246;
constexpr int kLockZoom = 1193;
constexpr int kLockIris = 1129;
constexpr int kLockColor = 1205;
constexpr int kCompression = 1011;
constexpr int kJpg = 1211;
constexpr int kBmp = 1212;
constexpr int kFixedName = 1218;
constexpr int kPasswordEdit = 1128;
constexpr int kApplyNow = 0x3021;  // the sheet's "Apply" button

const char kOutputFolder[] = "C:\\users\\Public\\pd-e2e-adjust\\";

void WriteSetting(const char* key, const std::string& value) {
    WritePrivateProfileStringA(kStationIniSection, key, value.c_str(), kStationIni);
}

// The lines of `log` from `from` on contain `lines` in this order.
bool HasInOrder(const std::string& log, size_t from, std::initializer_list<std::string> lines) {
    size_t at = from;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

std::string SetLine(int control, int value) {
    return "VcSetControlValue " + std::to_string(control) + " " + std::to_string(value) + " 4";
}
std::string CmdLine(int opcode) { return SetLine(11, opcode); }

struct TitleSearch {
    const char* title;
    DWORD pid;
    int count;
};

// Window callbacks are CALLBACK functions: on x86 a lambda converts only to a
// cdecl pointer.
BOOL CALLBACK CountTitledWindow(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<TitleSearch*>(param);
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s->pid && lstrcmpA(text, s->title) == 0) ++s->count;
    return TRUE;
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

// A thread that sends to the station what may open a message box there (the
// send returns once the box is answered), joined however the test ends.
class Joined {
public:
    explicit Joined(std::function<void()> work) : thread_(std::move(work)) {}
    ~Joined() { thread_.join(); }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

private:
    std::thread thread_;
};

// The station's top-level windows with this title.
int CountWindows(const char* title, DWORD pid) {
    TitleSearch search{title, pid, 0};
    EnumWindows(&CountTitledWindow, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

class StationAdjust : public StationScenario {
protected:
    void SetUp() override {
        StationScenario::SetUp();
        CreateDirectoryA(kOutputFolder, nullptr);
        for (const char* name : {"Orrivex Usb.jpg", "Orrivex USB.BMP"}) {
            RemoveFile(std::string(kOutputFolder) + name);
        }
        // An INI file of our own: the station then leaves the registry alone.
        WriteSetting("Face Vertical Offset", "425");
        WriteSetting("Path", kOutputFolder);
        WriteSetting("JPG File Name", std::string(kOutputFolder) + "Orrivex USB.JPG");
        WriteSetting("Minimal Zoom Check", "0");
    }
    void TearDown() override { RemoveFile(log_); }

    bool Start(std::map<std::string, std::string> env = {}) {
        env["VCSIM_LOG"] = log_;
        window_ = StartStation(station_, env);
        return window_ != nullptr;
    }
    std::optional<DWORD> Close() { return CloseStation(station_, window_); }

    std::string Log() { return ReadWholeFile(log_); }
    size_t Mark() { return Log().size(); }
    bool WaitLog(size_t from, std::initializer_list<std::string> lines) {
        return WaitFor([&] { return HasInOrder(Log(), from, lines); }, 10000);
    }

    std::map<std::string, std::string> Saved() {
        const auto entries = ReadIniSection(kStationIni, kStationIniSection);
        return {entries.begin(), entries.end()};
    }

    // "&Adjust" without a password: the sheet shows.
    HWND OpenSheet() {
        PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kAdjust, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window_, kAdjust)));
        HWND sheet = WaitForWindow("Adjust", 10000, station_.pid());
        if (sheet && !WaitVisible(sheet, 10000)) return nullptr;
        return sheet;
    }

    // Makes page `index` the current one and returns its window.
    HWND ShowPage(HWND sheet, int index) {
        SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        PageSearch search{kPageMarks[index], nullptr};
        EnumChildWindows(sheet, &FindPageWithMark, reinterpret_cast<LPARAM>(&search));
        return search.page;
    }

    // One click on a spin's upper (up) or lower (down) arrow.
    static void ClickSpin(HWND page, int id, bool up) {
        HWND spin = GetDlgItem(page, id);
        RECT r = {};
        GetClientRect(spin, &r);
        const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(spin, WM_LBUTTONUP, 0, at);
    }
    static void ClickButton(HWND dialog, int id) {
        SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    }

    // Waits for a message box, checks its text and closes it.
    void ExpectBox(const char* title, const char* text) {
        HWND box = WaitForWindow(title, 10000, station_.pid());
        ASSERT_NE(box, nullptr) << title;
        EXPECT_EQ(MessageBoxText(box), text);
        PressButton(box, IDOK);
        ASSERT_TRUE(WaitWindowGone(box, 10000));
    }

    void CaptureAndSave() {
        PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window_, kCapture)));
        ASSERT_TRUE(
            WaitFor([&] { return IsWindowVisible(GetDlgItem(window_, kSave)) != FALSE; }, 20000));
        PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kSave, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window_, kSave)));
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(GetDlgItem(window_, kSave)); }, 20000));
    }

    Process station_;
    HWND window_ = nullptr;
    const std::string log_ = TempFileName("camlog");
};

TEST_F(StationAdjust, FivePagesInOrderBesideTheMainWindowMadeOnce) {
    ASSERT_TRUE(Start());
    RECT before = {};
    GetWindowRect(window_, &before);
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(GetParent(sheet), nullptr) << "no parent";
    EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(sheet), TCM_GETITEMCOUNT, 0, 0), 5);
    for (int index = 0; index < 5; ++index) {
        HWND page = ShowPage(sheet, index);
        ASSERT_NE(page, nullptr) << kPageTitles[index];
        char title[64] = {};
        GetWindowTextA(page, title, sizeof title);
        EXPECT_STREQ(title, kPageTitles[index]);
    }
    // The station starts at the screen's left edge: it moves right to make room.
    RECT main = {};
    RECT sheetRect = {};
    GetWindowRect(window_, &main);
    GetWindowRect(sheet, &sheetRect);
    EXPECT_EQ(sheetRect.left, 2);
    EXPECT_EQ(main.left, sheetRect.right - sheetRect.left + 2);
    EXPECT_EQ(sheetRect.top, main.top);

    // A second "&Adjust" only brings the same sheet to the top. Sent, not
    // posted: once it returns, the count sees everything the click did.
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(kAdjust, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window_, kAdjust)));
    EXPECT_EQ(WaitForWindow("Adjust", 10000, station_.pid()), sheet);
    EXPECT_EQ(CountWindows("Adjust", station_.pid()), 1);

    // Every change applies at once: the sheet has no OK, Cancel or Apply.
    for (int id : {IDOK, IDCANCEL, kApplyNow}) {
        HWND button = GetDlgItem(sheet, id);
        EXPECT_TRUE(button == nullptr || !IsWindowVisible(button)) << "button " << id;
    }

    // Closing the Flesh Tones page puts the main window back where it stood
    // when the page opened.
    SendMessageA(ShowPage(sheet, 0), WM_CLOSE, 0, 0);
    GetWindowRect(window_, &main);
    EXPECT_EQ(main.left, before.left);
    EXPECT_EQ(main.top, before.top);

    // So does the sheet's close box, and the place is the one saved.
    PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitWindowGone(sheet, 10000));
    sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    GetWindowRect(window_, &main);
    EXPECT_NE(main.left, before.left) << "moved right again";
    PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitWindowGone(sheet, 10000));
    GetWindowRect(window_, &main);
    EXPECT_EQ(main.left, before.left);
    EXPECT_EQ(Close(), std::optional<DWORD>(0));
    EXPECT_EQ(Saved()["Left"], std::to_string(before.left));
}

TEST_F(StationAdjust, FleshTonesSendsLiveValuesAndStoresTheDefaults) {
    WriteSetting("Auto White", "1");
    WriteSetting("Red Lock Gain", "100");
    WriteSetting("RedPreviewOffset", "3");
    WriteSetting("DefaultChromaPreviewLevel", "9");
    ASSERT_TRUE(Start());
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    HWND page = ShowPage(sheet, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ControlText(page, 1123), "3");

    size_t mark = Mark();
    ClickSpin(page, kLiveRedSpin, true);  // 4 + lock gain 100
    EXPECT_TRUE(WaitLog(mark, {SetLine(29, 104), CmdLine(142)}));
    EXPECT_EQ(ControlText(page, 1123), "4");

    mark = Mark();
    ClickSpin(page, kLiveColorSpin, true);  // already at 4
    EXPECT_TRUE(WaitLog(mark, {SetLine(29, 4), CmdLine(31), CmdLine(32)}));
    EXPECT_EQ(ControlText(page, 1116), "4");

    mark = Mark();
    ClickButton(page, kWhiteAuto);
    EXPECT_TRUE(WaitLog(mark, {CmdLine(7), CmdLine(144), CmdLine(145), CmdLine(12)}));
    EXPECT_EQ(ControlText(page, 1123), "0");

    mark = Mark();
    ClickButton(page, kWhiteManual);
    EXPECT_TRUE(WaitLog(mark, {CmdLine(144), CmdLine(145), CmdLine(145), CmdLine(12)}));
    // The gains the camera reported: the low bytes of the second readings.
    const std::string log = Log();
    const size_t red = log.find("VcSetControlValue 11 144 0", mark);
    ASSERT_NE(red, std::string::npos);
    const size_t redRead = log.find("VcGetControlValue 29 -> ", red);
    const size_t blue = log.rfind(CmdLine(145));
    const size_t blueRead = log.find("VcGetControlValue 6 -> ", blue);
    ASSERT_NE(redRead, std::string::npos);
    ASSERT_NE(blueRead, std::string::npos);
    const int measuredRed = std::atoi(log.c_str() + redRead + 24) & 0xFF;
    const int measuredBlue = std::atoi(log.c_str() + blueRead + 23) & 0xFF;

    mark = Mark();
    ClickButton(page, kPageDefaults);
    EXPECT_TRUE(WaitLog(mark, {CmdLine(7), SetLine(29, 2), CmdLine(146)}));
    EXPECT_EQ(ControlText(page, 1116), "2");

    ASSERT_EQ(Close(), std::optional<DWORD>(0));
    auto saved = Saved();
    EXPECT_EQ(saved["ChromaLevel"], "2");
    EXPECT_EQ(saved["FlashDelay"], "500");
    EXPECT_EQ(saved["Auto White"], "0");
    EXPECT_EQ(saved["RedPreviewOffset"], "0");
    EXPECT_EQ(saved["Red Lock Gain"], std::to_string(measuredRed));
    EXPECT_EQ(saved["Blue Lock Gain"], std::to_string(measuredBlue));
}

TEST_F(StationAdjust, AdvancedSharpnessStepsFirmwareAndDefaults) {
    WriteSetting("Sharpness", "15");
    WriteSetting("Auto Exposure Mode", "1");
    ASSERT_TRUE(Start({{"VCSIM_FIRMWARE", "4321"}}));
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    HWND page = ShowPage(sheet, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ControlText(page, kFirmware), "4321");
    EXPECT_EQ(ControlText(page, 1202), "15");

    size_t mark = Mark();
    ClickSpin(page, kLiveSharpnessSpin, true);
    EXPECT_TRUE(WaitLog(mark, {SetLine(29, 8), CmdLine(178), CmdLine(174), CmdLine(174)}));
    EXPECT_EQ(ControlText(page, 1202), "8");

    for (int i = 0; i < 5; ++i) ClickSpin(page, kLiveSharpnessSpin, false);  // 7 .. 3
    mark = Mark();
    ClickSpin(page, kLiveSharpnessSpin, false);  // stays 3, sent again
    EXPECT_TRUE(WaitLog(mark, {SetLine(29, 3), CmdLine(178)}));
    EXPECT_EQ(ControlText(page, 1202), "3");

    mark = Mark();
    ClickButton(page, kPageDefaults);
    EXPECT_TRUE(WaitLog(mark, {SetLine(29, 8), CmdLine(178), CmdLine(131), CmdLine(9)}));

    ASSERT_EQ(Close(), std::optional<DWORD>(0));
    auto saved = Saved();
    EXPECT_EQ(saved["Auto Exposure Mode"], "0");
    EXPECT_EQ(saved["Sharpness"], "8");
}

TEST_F(StationAdjust, CaptureTypeRaisesAFactorOf2AndWritesJpgThenBmp) {
    WriteSetting("Compression Factor", "2");
    ASSERT_TRUE(Start());
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    HWND page = ShowPage(sheet, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ControlText(page, kCompression), "4");
    ClickButton(page, kFixedName);
    ClickButton(page, kJpg);
    CaptureAndSave();
    EXPECT_TRUE(
        WaitFor([] { return FileExists(std::string(kOutputFolder) + "Orrivex Usb.jpg"); }, 10000));
    ClickButton(page, kBmp);
    CaptureAndSave();
    EXPECT_TRUE(
        WaitFor([] { return FileExists(std::string(kOutputFolder) + "Orrivex USB.BMP"); }, 10000));
    ASSERT_EQ(Close(), std::optional<DWORD>(0));
    auto saved = Saved();
    EXPECT_EQ(saved["Compression Factor"], "4");
    EXPECT_EQ(saved["Capture Type"], "2");
    EXPECT_EQ(saved["Save File Type"], "0");
}

TEST_F(StationAdjust, CaptureTypeLowersAFactorOf300AndTakesATyped0) {
    WriteSetting("Compression Factor", "300");
    ASSERT_TRUE(Start());
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    HWND page = ShowPage(sheet, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ControlText(page, kCompression), "255");
    HWND field = GetDlgItem(page, kCompression);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0"));
    // Refused entries, also one too long for 32 bits: the range message, and
    // the last factor accepted stays.
    for (const char* typed : {"300", "99999999999"}) {
        Joined typing([&] { SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed)); });
        ExpectBox("Error", "Enter an integer between 0 and 255.");
    }
    {
        // Leaving the page reads the field again.
        Joined leaving([&] { SendMessageA(sheet, PSM_SETCURSEL, 0, 0); });
        ExpectBox("Error", "Enter an integer between 0 and 255.");
    }
    // Closing the sheet and the station stores the factor accepted last.
    PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitWindowGone(sheet, 10000));
    ASSERT_EQ(Close(), std::optional<DWORD>(0));
    EXPECT_EQ(Saved()["Compression Factor"], "0");
}

TEST_F(StationAdjust, PasswordThenLocksOnZoomIrisAndColour) {
    WriteSetting("PassWord", "abc");
    ASSERT_TRUE(Start());
    auto prompt = [&](const char* typed, bool ok) {
        PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kAdjust, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window_, kAdjust)));
        HWND dialog = WaitForWindow("Dialog", 10000, station_.pid());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitVisible(dialog, 10000));
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
        EXPECT_EQ(gui.hwndFocus, GetDlgItem(dialog, kPasswordEdit)) << "the edit has the focus";
        SendMessageA(GetDlgItem(dialog, kPasswordEdit), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(typed));
        if (ok) {
            PressButton(dialog, IDOK);
        } else {
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        ASSERT_TRUE(WaitWindowGone(dialog, 10000));
    };

    prompt("ABC", true);  // wrong: nothing opens
    // The station answers once the "&Adjust" that asked has ended.
    SendMessageA(window_, WM_NULL, 0, 0);
    EXPECT_EQ(CountWindows("Adjust", station_.pid()), 0);
    prompt("abc", true);
    HWND sheet = WaitForWindow("Adjust", 10000, station_.pid());
    ASSERT_NE(sheet, nullptr);
    PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitWindowGone(sheet, 10000));
    prompt("", false);  // closed without OK: still unlocked
    sheet = WaitForWindow("Adjust", 10000, station_.pid());
    ASSERT_NE(sheet, nullptr);

    HWND page = ShowPage(sheet, 1);
    ASSERT_NE(page, nullptr);
    ClickButton(page, kLockZoom);
    ClickButton(page, kLockIris);
    ClickButton(page, kLockColor);

    const size_t mark = Mark();
    const LPARAM press = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    PostMessageA(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(window_, kZoomIn)),
                 press);
    ExpectBox("Zoom Locked", "Zoom is locked, See administrator");
    PostMessageA(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(window_, kZoomOut)),
                 press);
    ExpectBox("Zoom Locked", "Zoom is locked. See administrator.");
    // Keys go to the control with the focus, as typed keys do.
    HWND focus = GetDlgItem(window_, kCapture);
    PostMessageA(focus, WM_KEYDOWN, VK_ADD, 1);
    ExpectBox("Zoom Locked", "Zoom is locked, See administrator");
    PostMessageA(focus, WM_KEYDOWN, VK_SUBTRACT, 1);
    ExpectBox("Zoom Locked", "Zoom is locked, See administrator");
    PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kIris, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window_, kIris)));
    ExpectBox("Notice", "Iris is Locked, see Administrator");
    const std::string log = Log();
    for (int opcode : {1, 2, 21, 22, 23, 24, 5, 6}) {
        EXPECT_EQ(log.find(CmdLine(opcode), mark), std::string::npos) << "opcode " << opcode;
    }
    EXPECT_EQ(ControlText(window_, kZoomReadout), "0");

    // A review with the colour locked: the colour controls can be seen, not used.
    PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kCapture, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window_, kCapture)));
    ASSERT_TRUE(
        WaitFor([&] { return IsWindowVisible(GetDlgItem(window_, kSave)) != FALSE; }, 20000));
    for (int id : {kRedSlider, kBlueSlider, kColourDefault}) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window_, id))) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, id))) << id;
    }
    PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kDontSave, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window_, kDontSave)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(GetDlgItem(window_, kSave)); }, 20000));

    ASSERT_EQ(Close(), std::optional<DWORD>(0));
    auto saved = Saved();
    EXPECT_EQ(saved["Lock Zoom"], "1");
    EXPECT_EQ(saved["Lock Iris"], "1");
    EXPECT_EQ(saved["ColorCorrectionLock"], "1");
    EXPECT_EQ(saved["PassWord"], "abc");
}

}  // namespace
}  // namespace e2e
