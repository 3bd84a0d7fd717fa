// The inform window: its text, title and link button, and the link opened
// through the shell (a small program that leaves a file behind).
#include "packlauncher/msgbox/stub_inform_dlg_win.h"

#include <gtest/gtest.h>

#include <string>

#include "box_operator_win.h"

namespace pd {
namespace {

// Class name by which the operator finds the inform window.
constexpr char kInformClass[] = "ZyRichEditBox";

// What the links open: the program inform_link_target.exe beside this test,
// which writes a marker file into a temporary folder of the test's own.
class LinkTarget {
public:
    LinkTarget() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        static int made = 0;
        // The process id and a counter keep the folder apart from other runs and from other
        // LinkTargets in the same process.
        folder_ = std::string(temp) + "pd_inform_" + std::to_string(GetCurrentProcessId()) + "_" +
                  std::to_string(++made);
        CreateDirectoryA(folder_.c_str(), nullptr);
        marker_ = folder_ + "\\opened.txt";
        // Programs the shell starts from this process inherit the variable, so the target knows
        // where to write its marker.
        SetEnvironmentVariableA("PD_LINK_MARKER", marker_.c_str());
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        program_ = self;
        // Keeps the folder of this test program, including its backslash, and appends the target's
        // file name.
        program_ = program_.substr(0, program_.find_last_of('\\') + 1) + "inform_link_target.exe";
    }
    ~LinkTarget() {
        // Clears the variable so later tests don't inherit it. The folder can only be removed once
        // the marker is deleted.
        SetEnvironmentVariableA("PD_LINK_MARKER", nullptr);
        DeleteFileA(marker_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    const std::string& link() const { return program_; }

    // Waits for the marker; the shell starts the program on its own.
    bool WasOpened() const {
        // Polls for up to 400 × 50 ms = 20 s.
        for (int i = 0; i < 400; ++i) {
            if (GetFileAttributesA(marker_.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
            Sleep(50);
        }
        return false;
    }

private:
    std::string folder_, marker_, program_;
};

// The first BUTTON child, which is the link button when there is one.
HWND ButtonOf(HWND window) { return FindWindowExA(window, nullptr, "BUTTON", nullptr); }

// In a single step, the operator reads the title, text, button caption and layout, then clicks the
// button. The link is passed with spaces around it, so the launch shows they are trimmed. The text
// keeps its tags, since the inform window does not read markup.
TEST(StubInformDlgWinTest, LinkButtonOpensTheLinkAndCloses) {
    LinkTarget target;
    std::string title, text, caption;
    RECT client = {}, edit = {};
    BoxOperator user(kInformClass, {[&](HWND window) {
                         title = TextOf(window);
                         text = TextOf(TextControlOf(window));
                         caption = TextOf(ButtonOf(window));
                         GetClientRect(window, &client);
                         GetWindowRect(TextControlOf(window), &edit);
                         // Treats the RECT as two POINTs and maps them from screen coordinates
                         // into the window's client area.
                         MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
                         SendMessageA(ButtonOf(window), BM_CLICK, 0, 0);
                         return true;
                     }});
    EXPECT_TRUE(ShowInformDlg(nullptr, "News", "Read more", 1, 8, "Tahoma", false, 420, 300,
                              "  " + target.link() + " ", "Version 2 is out.\r\n<b>as is</b>"));
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(title, "News");
    EXPECT_EQ(text, "Version 2 is out.\r\n<b>as is</b>");  // no markup
    EXPECT_EQ(caption, "Read more");
    // The text control starts 3 px from the left, and its bottom lies 43 px above the client
    // bottom, which leaves room for the button.
    EXPECT_EQ(edit.left, 3);
    EXPECT_EQ(edit.bottom, client.bottom - 43);
    EXPECT_TRUE(target.WasOpened());
}

TEST(StubInformDlgWinTest, TextWithoutLinkHasNoButtonAndFillsTheWindow) {
    bool hasButton = true;
    RECT client = {}, edit = {};
    BoxOperator user(kInformClass, {[&](HWND window) {
                         hasButton = ButtonOf(window) != nullptr;
                         GetClientRect(window, &client);
                         GetWindowRect(TextControlOf(window), &edit);
                         MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
                         PostMessageA(window, WM_CLOSE, 0, 0);
                         return true;
                     }});
    // With no link there is no button, and the text control reaches the client bottom.
    EXPECT_TRUE(ShowInformDlg(nullptr, "News", "", 1, 8, "", false, 400, 300, "", "Only text"));
    EXPECT_TRUE(user.Finished());
    EXPECT_FALSE(hasButton);
    EXPECT_EQ(edit.bottom, client.bottom);
}

// With empty text, no window is shown and the link is opened at once. A link of only blanks and
// tabs, with no text, makes ShowInformDlg return false.
TEST(StubInformDlgWinTest, WithoutTextTheLinkIsOpenedAtOnce) {
    LinkTarget target;
    EXPECT_TRUE(ShowInformDlg(nullptr, "News", "Go", 1, 8, "", false, 400, 300, target.link(), ""));
    EXPECT_EQ(FindThreadWindow(kInformClass), nullptr);
    EXPECT_TRUE(target.WasOpened());
    EXPECT_FALSE(ShowInformDlg(nullptr, "News", "Go", 1, 8, "", false, 400, 300, " \t ", ""));
}

}  // namespace
}  // namespace pd
