// The message box as a user meets it: its text and bold heading, its buttons
// and default button, the keys, the time-out, the no-close flag and the
// disabled owner. A scripted operator on the same thread reads and presses.
#include "packlauncher/msgbox/zy_msg_box_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_operator_win.h"

namespace pd {
namespace {

// Class name by which the operator finds the message box.
constexpr char kBoxClass[] = "ZyMsgBox";

// The control's rectangle in the box's client coordinates.
RECT ClientRectIn(HWND box, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The low four style bits hold the button type, and BS_DEFPUSHBUTTON marks the default button.
bool IsDefaultButton(HWND button) {
    return (GetWindowLongA(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}

// The step reads everything, then presses Enter on the focused button. The tags are stripped
// whatever their case, so "Proceed <b>now</B>?" reads "Proceed now?". Characters 8–11 ("now") are
// bold and 0–7 are not. Per these checks, 0x100 makes No (id 7) the focused default, so Enter
// returns kMsgBoxIdNo. Ids 6 and 7 are the standard Windows ids for Yes and No.
TEST(ZyMsgBoxWinTest, YesNoBoxShowsTextAndFocusesTheDefaultButton) {
    std::string text;
    bool boldWord = false;
    bool plainStart = true;
    std::string yes, no;
    bool noFocusedAndDefault = false;
    bool yesDefault = true;
    BoxOperator user(kBoxClass, {[&](HWND box) {
                         HWND edit = TextControlOf(box);
                         text = TextOf(edit);
                         boldWord = IsBold(edit, 8, 11);
                         plainStart = IsBold(edit, 0, 7);
                         yes = TextOf(GetDlgItem(box, 6));
                         no = TextOf(GetDlgItem(box, 7));
                         noFocusedAndDefault = GetFocus() == GetDlgItem(box, 7) &&
                                               IsDefaultButton(GetDlgItem(box, 7));
                         yesDefault = IsDefaultButton(GetDlgItem(box, 6));
                         PostKey(GetFocus(), VK_RETURN);
                         return true;
                     }});
    const int32_t result = ShowMsgBox(nullptr, "Proceed <b>now</B>?", "Confirm", 0,
                                      kMsgBoxYesNo | kMsgBoxIconQuestion | 0x100, "");
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(result, kMsgBoxIdNo);
    EXPECT_EQ(text, "Proceed now?");
    EXPECT_TRUE(boldWord);
    EXPECT_FALSE(plainStart);
    EXPECT_EQ(yes, "&Yes");
    EXPECT_EQ(no, "&No");
    EXPECT_TRUE(noFocusedAndDefault);
    EXPECT_FALSE(yesDefault);
}

// The keys are posted in order to whichever window has the focus.
struct KeyCase {
    const char* name;
    uint32_t flags;
    std::vector<std::pair<WPARAM, bool>> keys;  // key, with Alt
    int32_t expected;
};

// Expected behaviour: Escape gives kMsgBoxClosed, not a button id. Alt plus a letter, or the bare
// letter, picks the button with that accelerator, even when another button is the default. Right
// moves from Yes to No. Left on the first button wraps to the last, so Abort goes to Ignore. Two
// Tabs on two buttons come back to Yes. Down then Up return to Retry.
TEST(ZyMsgBoxWinTest, KeysChooseAndMoveBetweenButtons) {
    const KeyCase cases[] = {
        {"Escape closes without a button", kMsgBoxYesNo, {{VK_ESCAPE, false}}, kMsgBoxClosed},
        {"Alt+N", kMsgBoxYesNo, {{'N', true}}, kMsgBoxIdNo},
        {"Alt+Y with No as default", kMsgBoxYesNo | 0x100, {{'Y', true}}, kMsgBoxIdYes},
        {"accelerator letter", kMsgBoxYesNoCancel, {{'C', false}}, kMsgBoxIdCancel},
        {"Right then Enter", kMsgBoxYesNo, {{VK_RIGHT, false}, {VK_RETURN, false}}, kMsgBoxIdNo},
        {"Left cycles to the last",
         kMsgBoxAbortRetryIgnore,
         {{VK_LEFT, false}, {VK_RETURN, false}},
         kMsgBoxIdIgnore},
        {"Tab twice cycles back",
         kMsgBoxYesNo,
         {{VK_TAB, false}, {VK_TAB, false}, {VK_RETURN, false}},
         kMsgBoxIdYes},
        {"Down and Up",
         kMsgBoxRetryCancel,
         {{VK_DOWN, false}, {VK_UP, false}, {VK_RETURN, false}},
         kMsgBoxIdRetry},
        {"Alt+I on Abort/Retry/Ignore", kMsgBoxAbortRetryIgnore, {{'I', true}}, kMsgBoxIdIgnore},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All keys are posted in one step and handled in order before the box ends. Each iteration
        // destroys its operator before the next one is made, so the global never holds two at
        // once.
        BoxOperator user(kBoxClass, {[&](HWND) {
                             for (const auto& [key, alt] : c.keys) {
                                 alt ? PostAltKey(GetFocus(), key) : PostKey(GetFocus(), key);
                             }
                             return true;
                         }});
        EXPECT_EQ(ShowMsgBox(nullptr, "Which one?", "Keys", 0, c.flags, ""), c.expected);
        EXPECT_TRUE(user.Finished());
    }
}

// Ids 3, 4 and 5 are Abort, Retry and Ignore. Clicking id 5 returns Ignore.
TEST(ZyMsgBoxWinTest, ClickingAButtonReturnsItsId) {
    std::vector<std::string> captions;
    BoxOperator user(kBoxClass, {[&](HWND box) {
                         for (const int id : {3, 4, 5})
                             captions.push_back(TextOf(GetDlgItem(box, id)));
                         SendMessageA(GetDlgItem(box, 5), BM_CLICK, 0, 0);
                         return true;
                     }});
    EXPECT_EQ(ShowMsgBox(nullptr, "Disk error", "Drive", 0, kMsgBoxAbortRetryIgnore, ""),
              kMsgBoxIdIgnore);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Abort", "&Retry", "&Ignore"}));
}

// There is no operator here. After 1000 ms the box answers Yes, even though 0x100 makes No the
// default, so the time-out takes the first button, not the default.
TEST(ZyMsgBoxWinTest, TimeOutChoosesTheFirstButton) {
    EXPECT_EQ(ShowMsgBox(nullptr, "Going on by itself", "Wait", 1000, kMsgBoxYesNo | 0x100, ""),
              kMsgBoxIdYes);
}

// The pipe-separated list replaces the captions, and the Yes button (id 6) takes "&Ja". Alt+J
// picks it, so the translated accelerator works, and AskYesNo returns true for Yes.
TEST(ZyMsgBoxWinTest, TranslatedCaptionsKeepTheirAccelerators) {
    std::string yes;
    BoxOperator user(kBoxClass, {[&](HWND box) {
                         yes = TextOf(GetDlgItem(box, 6));
                         PostAltKey(GetFocus(), 'J');
                         return true;
                     }});
    EXPECT_TRUE(AskYesNo(kOwnerActive, "Weiter?", "", 0, 1,
                         "|&Gut|&Abbrechen|&Ja|&Nein|A&bbruch|&Wiederholen|&Ignorieren|"));
    EXPECT_EQ(yes, "&Ja");
}

// A top-level window of the test that is active while a box opens.
class ActiveWindow {
public:
    // A visible top-level window brought to the front, so that kOwnerActive finds it as the active
    // window.
    ActiveWindow() {
        window_ = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetForegroundWindow(window_);
        SetActiveWindow(window_);
    }
    ~ActiveWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

// The first step checks the greyed Close item, the disabled owner and the text, then posts
// SC_CLOSE and Alt+F4. The second step only runs at a later tick, after both were handled, so
// reaching it proves the box ignored them. Its Escape then closes the box with kMsgBoxClosed, and
// afterwards the owner is enabled again.
TEST(ZyMsgBoxWinTest, NoCloseBoxIgnoresCloseCommandsButNotEscape) {
    ActiveWindow owner;
    ASSERT_EQ(GetActiveWindow(), owner.get());
    bool closeGrayed = false;
    bool ownerDisabled = false;
    bool survived = false;
    std::string text;
    BoxOperator user(kBoxClass, {[&](HWND box) {
                                     closeGrayed = (GetMenuState(GetSystemMenu(box, FALSE),
                                                                 SC_CLOSE, MF_BYCOMMAND) &
                                                    MF_GRAYED) != 0;
                                     ownerDisabled = !IsWindowEnabled(owner.get());
                                     text = TextOf(TextControlOf(box));
                                     PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                                     PostAltKey(GetFocus(), VK_F4);
                                     return true;
                                 },
                                 [&](HWND box) {
                                     survived = true;
                                     PostKey(box, VK_ESCAPE);
                                     return true;
                                 }});
    EXPECT_EQ(ShowStdMsgBox(kOwnerActiveNoClose, "Please wait for the copy to end.", "Confirm", 0,
                            kMsgBoxYesNo | kMsgBoxIconQuestion, 1, ""),
              kMsgBoxClosed);
    EXPECT_TRUE(closeGrayed);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(survived);
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
    EXPECT_EQ(text, "Please wait for the copy to end.");  // an owned box has no heading
}

// Without the no-close owner flag, SC_CLOSE ends the box with kMsgBoxClosed.
TEST(ZyMsgBoxWinTest, OrdinaryBoxClosesOnTheCloseCommand) {
    BoxOperator user(kBoxClass, {[&](HWND box) {
                         PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                         return true;
                     }});
    EXPECT_EQ(ShowMsgBox(nullptr, "Close me", "Closable", 0, kMsgBoxYesNo, ""), kMsgBoxClosed);
    EXPECT_TRUE(user.Finished());
}

// With no owner, the box gets the title "Error" and a heading "ERROR" in bold that stops before
// the message text. The box answers the registered QueryCancelAutoPlay message with 1, which
// cancels AutoPlay while it is open.
TEST(ZyMsgBoxWinTest, ErrorBoxWithoutOwnerHasABoldHeadingAndItsLayout) {
    std::string title, text;
    bool headingBold = false, messageBold = true;
    RECT client = {}, button = {}, textRect = {};
    LRESULT autoPlay = 0;
    BoxOperator user(kBoxClass, {[&](HWND box) {
                         title = TextOf(box);
                         HWND edit = TextControlOf(box);
                         text = TextOf(edit);
                         headingBold = IsBold(edit, 0, 5);
                         messageBold = IsBold(edit, 7, 10);
                         GetClientRect(box, &client);
                         button = ClientRectIn(box, GetDlgItem(box, 1));
                         textRect = ClientRectIn(box, edit);
                         autoPlay =
                             SendMessageA(box, RegisterWindowMessageA("QueryCancelAutoPlay"), 0, 0);
                         // Enter presses OK, the only button (id 1).
                         PostKey(GetFocus(), VK_RETURN);
                         return true;
                     }});
    ErrorBox(kOwnerNone, "The package is damaged.", "", 1);
    ASSERT_TRUE(user.Finished());
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "ERROR\r\n\r\nThe package is damaged.\r\n");
    EXPECT_TRUE(headingBold);
    EXPECT_FALSE(messageBold);
    EXPECT_EQ(autoPlay, 1);
    // One OK button in the bottom right corner, the text right of the strip.
    EXPECT_EQ(button.right, client.right - 10);
    // The 23 px button sits 29 px above the client bottom, which leaves a 6 px margin below it.
    // The text must end at least 37 px above the bottom, 8 px clear of the button's top.
    EXPECT_EQ(button.top, client.bottom - 29);
    EXPECT_EQ(button.right - button.left, 70);
    EXPECT_EQ(button.bottom - button.top, 23);
    EXPECT_GE(textRect.left, 54);
    EXPECT_LE(textRect.bottom, client.bottom - 37);
}

// Runs twice, first with "W" and then with 240 W's, and records the height of the text control
// each time. The long line must wrap into a taller control. longWidth keeps only the last run's
// width, which must be exactly 600 px.
TEST(ZyMsgBoxWinTest, LongLinesWrapIntoATallerBox) {
    const std::string longLine(240, 'W');
    LONG shortHeight = 0, longHeight = 0, longWidth = 0;
    for (LONG* height : {&shortHeight, &longHeight}) {
        BoxOperator user(kBoxClass, {[&](HWND box) {
                             RECT rect;
                             GetWindowRect(TextControlOf(box), &rect);
                             *height = rect.bottom - rect.top;
                             longWidth = rect.right - rect.left;
                             PostKey(box, VK_ESCAPE);
                             return true;
                         }});
        // The pointer comparison picks the short text for the first run.
        ShowMsgBox(nullptr, height == &shortHeight ? "W" : longLine, "Wrap", 0, kMsgBoxOk, "");
    }
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_EQ(longWidth, 600);
}

}  // namespace
}  // namespace pd
