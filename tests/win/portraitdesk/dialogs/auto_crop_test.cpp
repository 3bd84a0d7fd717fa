// The "Auto Crop Control" window opened by a fake main dialog, driven like the
// operator: an eye width chosen, offsets clicked and typed, "Set Zoom", "Update
// Eye Width", the check box. The fake main dialog holds the real face finder on
// the scripted camera, so the camera traffic of each step is checked too. The
// refresh timer is driven by sending its ticks.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <string>

#include "portraitdesk/dialogs/auto_crop_win.h"
#include "portraitdesk/res/autocrop_dialog_ids.h"
#include "tests/unit/portraitdesk/imaging/face_test_rig.h"

namespace pd::testing {
namespace {

// The main dialog as the window sees it: the scripted station and a plain
// top-level window in place of the main dialog's.
class FakeMainDialog final : public AutoCropHost {
public:
    // A visible popup at (100, 50), 400 by 300. It serves as the tool window's owner and as its
    // placement reference.
    FakeMainDialog() {
        window = CreateWindowExA(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~FakeMainDialog() override {
        // The window may already be gone, because ClosingTheMainWindowTakesTheToolWindowAlong
        // destroys it during the test.
        if (IsWindow(window)) DestroyWindow(window);
    }

    StationSettings& Settings() override { return station.settings; }
    FaceFinder& Faces() override { return station.finder; }
    CameraOperations& Camera() override { return station.operations; }
    Clock& StationClock() override { return station.clock; }
    bool PreviewRunning() override { return station.state.previewRunning; }
    HWND MainWindow() override { return window; }

    FaceStation station;
    HWND window = nullptr;
};

class AutoCropTest : public ::testing::Test {
protected:
    // Registers the common control classes that the dialog's spin controls need before any window
    // is opened.
    void SetUp() override {
        InitCommonControls();
        ASSERT_NE(main_.window, nullptr);
    }

    // OpenOrBringToTop either creates the window or raises the existing one. OpenWindow then gives
    // the live Auto_Crop, or null when none is open.
    void Open() {
        ASSERT_TRUE(slot_.OpenOrBringToTop());
        window_ = slot_.OpenWindow();
        ASSERT_NE(window_, nullptr);
    }

    // A capture whose still showed a face with this (full-resolution) eye
    // distance, cropped around it; afterwards the captured image is on screen.
    void Capture(int32_t eyeDistance) {
        // The camera is scripted to report one face with the given eye distance. The finder then
        // checks and crops the capture. Clearing previewRunning makes the window treat the screen
        // as a captured image under review.
        settings().lookForFace = 1;
        station().camera.AnswerFaces({FaceRecord({380, 700, 700, 1100}, eyeDistance)});
        station().finder.CheckCapturedEyeWidth();
        BitmapRecord working;
        station().finder.AutoCropCapture(working, DibDescription{}, nullptr, 0);
        station().state.previewRunning = false;
    }

    FaceStation& station() { return main_.station; }
    StationSettings& settings() { return main_.station.settings; }
    Log& log() { return main_.station.log; }
    HWND Dialog() const { return window_->hwnd(); }
    HWND Item(int id) const { return window_->Item(id); }
    std::string Text(int id) const { return window_->ItemText(id); }
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    // WM_SETTEXT on an edit makes it notify its parent with EN_CHANGE, so the dialog reacts as if
    // the text had been typed.
    void Type(int id, const char* text) {
        SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    bool Checked(int id) const { return IsDlgButtonChecked(Dialog(), id) == BST_CHECKED; }

    // A mouse click on the upper (up) or lower (down) arrow of a spin.
    void ClickSpin(int id, bool up) {
        RECT area{};
        GetClientRect(Item(id), &area);
        // Aims at the horizontal middle, a quarter of the way down for the upper arrow and three
        // quarters for the lower one. For a 20-pixel-high spin that is y = 5 up and y = 15 down.
        // The coordinates are client coordinates, as WM_LBUTTONDOWN expects.
        const LPARAM point = MAKELPARAM(area.right / 2, up ? area.bottom / 4 : area.bottom * 3 / 4);
        SendMessageA(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(Item(id), WM_LBUTTONUP, 0, point);
    }
    int32_t SpinPosition(int id) const {
        return static_cast<int32_t>(SendMessageA(Item(id), UDM_GETPOS32, 0, 0));
    }

    // The operator picks list entry `index` of the eye-width combo box.
    void ChooseEyeWidth(int index) {
        HWND list = Item(IDC_AUTOCROP_EYE_WIDTH_LIST);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a pick by the
        // operator would raise is sent by hand.
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_AUTOCROP_EYE_WIDTH_LIST, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }

    // The close box: the dialog turns WM_CLOSE into a posted Cancel.
    void CloseWindow(HWND window) {
        SendMessageA(window, WM_CLOSE, 0, 0);
        // Pumps this thread's queue until it is empty, so the posted Cancel is handled and the
        // window is destroyed before the caller checks.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // Delivers a tick at once instead of waiting for the real timer.
    void RefreshTick() { SendMessageA(Dialog(), WM_TIMER, kAutoCropRefreshTimerId, 0); }
    // Whether the refresh timer was running (it is stopped by asking).
    bool RefreshTimerWasRunning() { return KillTimer(Dialog(), kAutoCropRefreshTimerId) != FALSE; }

    FakeMainDialog main_;
    AutoCropWindow slot_{main_};  // closes the tool window before the main window goes
    // Non-owning pointer handed out by slot_. It is stale once that window closes, so Open must
    // run again after any close.
    Auto_Crop* window_ = nullptr;
};

TEST_F(AutoCropTest, OpensWithTheSettings) {
    settings().eyeDistanceSelect = 4;
    settings().eyeDistanceLimit = 160;
    settings().autoCropVerticalIndexOffset = -3;
    settings().autoCropHorzIndexOffset = 12;
    settings().minimalZoomCheck = 0;
    Open();

    HWND list = Item(IDC_AUTOCROP_EYE_WIDTH_LIST);
    // Entry i reads 120 + 10 * i pixels; eyeDistanceSelect 4 therefore selects "160 Pixels".
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 7);
    const char* const entries[] = {"120 Pixels", "130 Pixels", "140 Pixels", "150 Pixels",
                                   "160 Pixels", "170 Pixels", "180 Pixels"};
    for (int i = 0; i < 7; ++i) {
        char entry[32] = {};
        SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        EXPECT_STREQ(entry, entries[i]);
    }
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH_LIST), "160 Pixels");

    EXPECT_EQ(Text(IDC_AUTOCROP_VERTICAL_OFFSET), "-3");
    EXPECT_EQ(Text(IDC_AUTOCROP_SIZE_OFFSET), "12");
    EXPECT_EQ(SpinPosition(IDC_AUTOCROP_VERTICAL_SPIN), -3);
    EXPECT_EQ(SpinPosition(IDC_AUTOCROP_SIZE_SPIN), 12);
    for (int spin : {IDC_AUTOCROP_VERTICAL_SPIN, IDC_AUTOCROP_SIZE_SPIN}) {
        int minimum = 0, maximum = 0;
        SendMessageA(Item(spin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
                     reinterpret_cast<LPARAM>(&maximum));
        EXPECT_EQ(minimum, -50);
        EXPECT_EQ(maximum, 50);
    }
    EXPECT_FALSE(Checked(IDC_AUTOCROP_ZOOM_WARNING));
    // With no capture yet the eye width field starts empty.
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "");
    EXPECT_TRUE(log().empty());  // opening asks the camera nothing

    // Opening changed none of the settings it shows.
    EXPECT_EQ(settings().eyeDistanceSelect, 4);
    EXPECT_EQ(settings().eyeDistanceLimit, 160);
    EXPECT_EQ(settings().autoCropVerticalIndexOffset, -3);
    EXPECT_EQ(settings().autoCropHorzIndexOffset, 12);
    EXPECT_EQ(settings().minimalZoomCheck, 0);
}

TEST_F(AutoCropTest, ShowsItsCaptionsAsWritten) {
    Open();
    char title[64] = {};
    GetWindowTextA(Dialog(), title, sizeof title);
    EXPECT_STREQ(title, "Auto Crop Control");
    for (const char* caption :
         {"Set Eye Pixel Width", "Click \"Set Zoom\" after Changing Eye Pixel Width", "Set Zoom",
          "Auto Crop Adjments", "Vertiical Position of Crop Box", "Size of Crop Box",
          "Default Settings", "Warn if Zoom is too wide for best printing", "Read Eye Pixel Width",
          "Eye Width", "Update Eye Width"}) {
        // A null class with a caption finds a child with exactly that text, so each caption must
        // match character for character.
        EXPECT_NE(FindWindowExA(Dialog(), nullptr, nullptr, caption), nullptr) << caption;
    }
}

TEST_F(AutoCropTest, OpensShowingTheEyeWidthOfTheLastCapture) {
    Capture(124);
    Open();
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "124");
    EXPECT_TRUE(Checked(IDC_AUTOCROP_ZOOM_WARNING));
}

TEST_F(AutoCropTest, ChoosingAnEyeWidthSetsTheTarget) {
    Open();
    const struct {
        int index;
        int32_t limit;
    } choices[] = {{2, 140}, {0, 120}, {6, 180}, {3, 150}};
    for (const auto& choice : choices) {
        ChooseEyeWidth(choice.index);
        EXPECT_EQ(settings().eyeDistanceSelect, choice.index);
        EXPECT_EQ(settings().eyeDistanceLimit, choice.limit);
    }

    // Text typed into the box is no choice.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // hwndItem is the combo box's edit part. Characters typed there change the shown text, but the
    // test shows that the stored choice stays at index 3 and 150.
    ASSERT_TRUE(GetComboBoxInfo(Item(IDC_AUTOCROP_EYE_WIDTH_LIST), &info));
    SendMessageA(info.hwndItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    for (char c : std::string("170 Pixels")) SendMessageA(info.hwndItem, WM_CHAR, c, 0);
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH_LIST), "170 Pixels");
    EXPECT_EQ(settings().eyeDistanceSelect, 3);
    EXPECT_EQ(settings().eyeDistanceLimit, 150);
}

TEST_F(AutoCropTest, SpinClicksShowAndStoreTheNewOffset) {
    settings().autoCropHorzIndexOffset = 49;
    Open();
    const struct {
        int spin;
        bool up;
        int edit;
        const char* text;
        // Vertical starts at 0 and size at 49. The size spin goes up to 50, stays at 50 on a
        // second up click because 50 is the top of its range, then comes down to 49.
        int32_t vertical, size;
    } clicks[] = {
        {IDC_AUTOCROP_VERTICAL_SPIN, true, IDC_AUTOCROP_VERTICAL_OFFSET, "1", 1, 49},
        {IDC_AUTOCROP_VERTICAL_SPIN, false, IDC_AUTOCROP_VERTICAL_OFFSET, "0", 0, 49},
        {IDC_AUTOCROP_VERTICAL_SPIN, false, IDC_AUTOCROP_VERTICAL_OFFSET, "-1", -1, 49},
        {IDC_AUTOCROP_SIZE_SPIN, true, IDC_AUTOCROP_SIZE_OFFSET, "50", -1, 50},
        {IDC_AUTOCROP_SIZE_SPIN, true, IDC_AUTOCROP_SIZE_OFFSET, "50", -1, 50},
        {IDC_AUTOCROP_SIZE_SPIN, false, IDC_AUTOCROP_SIZE_OFFSET, "49", -1, 49},
    };
    int step = 0;
    for (const auto& click : clicks) {
        ClickSpin(click.spin, click.up);
        EXPECT_EQ(Text(click.edit), click.text) << "click " << step;
        EXPECT_EQ(settings().autoCropVerticalIndexOffset, click.vertical) << "click " << step;
        EXPECT_EQ(settings().autoCropHorzIndexOffset, click.size) << "click " << step;
        EXPECT_EQ(SpinPosition(click.spin),
                  click.spin == IDC_AUTOCROP_VERTICAL_SPIN ? click.vertical : click.size)
            << "click " << step;
        ++step;
    }
}

// The edits take their text at every target eye width, beyond the spins' range
// too; a text that is no number yet keeps the stored offset.
TEST_F(AutoCropTest, TypedOffsetsAreStoredWhateverTheEyeWidth) {
    // For both eye widths, 75 is stored even though the spin stops at 50. "-" is not yet a number
    // and leaves 75 in place. The window is closed at the end of each pass, so the next Open
    // builds a new window from the reset settings.
    for (int32_t select : {2, 5}) {
        settings().eyeDistanceSelect = select;
        settings().autoCropVerticalIndexOffset = 0;
        settings().autoCropHorzIndexOffset = 0;
        Open();
        Type(IDC_AUTOCROP_VERTICAL_OFFSET, "75");
        EXPECT_EQ(settings().autoCropVerticalIndexOffset, 75) << select;
        EXPECT_EQ(SpinPosition(IDC_AUTOCROP_VERTICAL_SPIN), 50) << select;
        Type(IDC_AUTOCROP_VERTICAL_OFFSET, "-");
        EXPECT_EQ(settings().autoCropVerticalIndexOffset, 75) << select;
        Type(IDC_AUTOCROP_VERTICAL_OFFSET, "-8");
        EXPECT_EQ(settings().autoCropVerticalIndexOffset, -8) << select;
        EXPECT_EQ(SpinPosition(IDC_AUTOCROP_VERTICAL_SPIN), -8) << select;
        Type(IDC_AUTOCROP_SIZE_OFFSET, "12");
        EXPECT_EQ(settings().autoCropHorzIndexOffset, 12) << select;
        EXPECT_EQ(SpinPosition(IDC_AUTOCROP_SIZE_SPIN), 12) << select;
        EXPECT_EQ(settings().autoCropVerticalIndexOffset, -8) << select;
        CloseWindow(Dialog());
        ASSERT_EQ(slot_.OpenWindow(), nullptr);
    }
}

TEST_F(AutoCropTest, DefaultSettingsPutsBothOffsetsToZero) {
    settings().autoCropVerticalIndexOffset = 7;
    settings().autoCropHorzIndexOffset = -4;
    Open();
    // Both edits, both spins and both settings are reset to 0 together.
    Click(IDC_AUTOCROP_DEFAULTS);
    EXPECT_EQ(settings().autoCropVerticalIndexOffset, 0);
    EXPECT_EQ(settings().autoCropHorzIndexOffset, 0);
    EXPECT_EQ(Text(IDC_AUTOCROP_VERTICAL_OFFSET), "0");
    EXPECT_EQ(Text(IDC_AUTOCROP_SIZE_OFFSET), "0");
    EXPECT_EQ(SpinPosition(IDC_AUTOCROP_VERTICAL_SPIN), 0);
    EXPECT_EQ(SpinPosition(IDC_AUTOCROP_SIZE_SPIN), 0);
}

TEST_F(AutoCropTest, TheCheckBoxSwitchesTheEyeWidthWarning) {
    Open();
    // The box starts checked with the default settings, so the first click stores 0 and the second
    // stores 1 again.
    Click(IDC_AUTOCROP_ZOOM_WARNING);
    EXPECT_EQ(settings().minimalZoomCheck, 0);
    Click(IDC_AUTOCROP_ZOOM_WARNING);
    EXPECT_EQ(settings().minimalZoomCheck, 1);
}

TEST_F(AutoCropTest, SetZoomStartsARunAndTheRefreshTimer) {
    Open();
    Click(IDC_AUTOCROP_SET_ZOOM);
    // Set Zoom turns face detection on, refreshes once and starts the refresh timer, in that
    // order.
    EXPECT_EQ(log(), Lines({Set(vc::VcCtlFaceDetect, 1), "refresh", "refresh timer"}));
    EXPECT_TRUE(station().finder.AutoZoomActive());
    EXPECT_TRUE(station().state.faceFindingOn);
    EXPECT_TRUE(RefreshTimerWasRunning());
}

TEST_F(AutoCropTest, RefreshShowsTheDoubledEyeWidthUntilTheRunEnds) {
    Open();
    Click(IDC_AUTOCROP_SET_ZOOM);
    log().clear();

    station().camera.AnswerFaces({PreviewFace(60)});
    // The eye width shown is twice the preview reading: 60 gives "120".
    RefreshTick();
    EXPECT_EQ(log(), Lines({"face"}));
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "120");

    // A preview frame brings the run to its target (66 doubled is within
    // 128.8 .. 135.2); face detection goes off and the camera reports no face.
    station().camera.AnswerFaces({PreviewFace(66), NoFace()});
    station().AnswerZoom(5000);
    station().finder.FaceFindingStep();
    ASSERT_FALSE(station().finder.AutoZoomActive());
    log().clear();

    // The first tick after the run has ended reads a face, stops face finding, reads again and
    // stops the refresh timer. The field shows 66 doubled, 132.
    RefreshTick();
    EXPECT_EQ(log(), Concat({{"face"}, StopFaceFinding(), {"face"}}));
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "132");
    EXPECT_FALSE(RefreshTimerWasRunning());
}

TEST_F(AutoCropTest, UpdateEyeWidthMeasuresOnceOnTheLivePicture) {
    Open();
    station().camera.AnswerFaces({PreviewFace(60), PreviewFace(68)});
    Click(IDC_AUTOCROP_UPDATE_EYE_WIDTH);
    // The button turns face detection on and takes two readings 100 ms apart, then stops face
    // finding. The field shows only the second reading doubled: 68 gives 136.
    EXPECT_EQ(log(), Concat({{Set(vc::VcCtlFaceDetect, 1), Pause(100), "face", Pause(100), "face"},
                             StopFaceFinding()}));
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "136");
    EXPECT_FALSE(station().state.faceFindingOn);
    EXPECT_FALSE(station().finder.AutoZoomActive());  // no run was started
}

TEST_F(AutoCropTest, UpdateEyeWidthDuringAReviewShowsTheCapturedWidth) {
    Capture(124);
    Open();
    // The field is cleared first, so a "124" afterwards must have been written by the button.
    SetWindowTextA(Item(IDC_AUTOCROP_EYE_WIDTH), "");
    log().clear();
    Click(IDC_AUTOCROP_UPDATE_EYE_WIDTH);
    // During a review the button only stops face finding. It shows the captured width and takes no
    // new reading.
    EXPECT_EQ(log(), StopFaceFinding());
    EXPECT_EQ(Text(IDC_AUTOCROP_EYE_WIDTH), "124");
}

TEST_F(AutoCropTest, OpensAtTheMainWindowsRightEdgeMovingItWhenShort) {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const LONG desktopWidth = desktop.right - desktop.left;
    const struct {
        const char* what;
        LONG mainLeft;
        bool overflows;
    } cases[] = {{"room on the right", 20, false}, {"at the right edge", desktopWidth - 420, true}};
    for (const auto& c : cases) {
        SetWindowPos(main_.window, nullptr, c.mainLeft, 60, 400, 300, SWP_NOZORDER);
        Open();
        RECT mainRect{}, tool{};
        GetWindowRect(main_.window, &mainRect);
        GetWindowRect(Dialog(), &tool);
        const LONG toolWidth = tool.right - tool.left;
        // The tool window goes at the main window's right edge. When it would run past the
        // desktop, the main window is moved left until the tool window's right edge is at the
        // desktop's edge. The second case starts only 20 pixels short of that edge, so the main
        // window's left becomes desktopWidth - toolWidth - 400.
        const LONG expectedLeft = c.overflows ? desktopWidth - toolWidth - 400 : c.mainLeft;
        EXPECT_EQ(mainRect.left, expectedLeft) << c.what;
        EXPECT_EQ(mainRect.top, 60) << c.what;
        EXPECT_EQ(mainRect.right - mainRect.left, 400) << c.what;
        EXPECT_EQ(tool.left, mainRect.right) << c.what;
        EXPECT_EQ(tool.top, mainRect.top) << c.what;
        EXPECT_LE(tool.right, desktopWidth) << c.what;
        EXPECT_NE(GetWindowLongA(Dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << c.what;
        EXPECT_TRUE(IsWindowVisible(Dialog())) << c.what;
        EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), main_.window) << c.what;
        CloseWindow(Dialog());
        ASSERT_EQ(slot_.OpenWindow(), nullptr) << c.what;
    }
}

TEST_F(AutoCropTest, SettingsBringsTheOpenWindowBackAndReopensAClosedOne) {
    Open();
    Auto_Crop* first = window_;
    HWND firstWindow = Dialog();
    // Asking again while the window is open keeps the same Auto_Crop and the same HWND.
    ASSERT_TRUE(slot_.OpenOrBringToTop());
    EXPECT_EQ(slot_.OpenWindow(), first);
    EXPECT_EQ(first->hwnd(), firstWindow);

    // Closed during a run: the run goes on, and the new window waits for "Set Zoom".
    Click(IDC_AUTOCROP_SET_ZOOM);
    CloseWindow(firstWindow);
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_EQ(slot_.OpenWindow(), nullptr);
    EXPECT_TRUE(station().finder.AutoZoomActive());
    // Also shows that the slot accepts a timer start with no window open.
    slot_.StartRefreshTimer();  // a run start with no window open does nothing

    Open();
    EXPECT_NE(Dialog(), nullptr);
    // A window opened during a run has no refresh timer until StartRefreshTimer is called.
    EXPECT_FALSE(RefreshTimerWasRunning());
    slot_.StartRefreshTimer();
    EXPECT_TRUE(RefreshTimerWasRunning());
}

TEST_F(AutoCropTest, ClosingTheMainWindowTakesTheToolWindowAlong) {
    Open();
    HWND tool = Dialog();
    // Destroying the owner destroys the owned tool window, and the slot then reports none open.
    DestroyWindow(main_.window);
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_EQ(slot_.OpenWindow(), nullptr);
}

}  // namespace
}  // namespace pd::testing
