// The operator message box: owner, title, text and icon reach MessageBoxA, and Show
// returns once the operator pressed OK.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "portraitdesk/camera/win32_services_win.h"

namespace pd {
namespace {

// Filled in by the operator thread and read by the test only after join. found also stops the
// polling loop.
struct SeenBox {
    std::string text;
    bool hasIcon = false;
    bool found = false;
};

// True when the box shows an icon: a visible icon static that holds one.
BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
    // Sixteen characters is enough to compare with "Static"; a longer class name is cut short and
    // cannot match.
    char className[16] = {};
    ::GetClassNameA(child, className, sizeof(className));
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    // SS_TYPEMASK isolates the static's type bits. The static counts only if it is visible and
    // STM_GETICON returns a nonzero handle, so an icon static that is hidden or empty does not
    // count.
    if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        ::IsWindowVisible(child) && ::SendMessageA(child, STM_GETICON, 0, 0) != 0) {
        *reinterpret_cast<bool*>(found) = true;
    }
    // Returning TRUE keeps the enumeration going through every child.
    return TRUE;
}

// Waits for the box titled `title`, records its text and icon, then presses OK.
void AnswerBox(const char* title, SeenBox& seen) {
    // At most 500 polls with 10 ms sleeps, about 5 s. If the box never appears, found stays false
    // and the test's ASSERT fails instead of hanging.
    for (int attempt = 0; attempt < 500 && !seen.found; ++attempt) {
        // "#32770" is the window class that message boxes use.
        HWND box = ::FindWindowA("#32770", title);
        if (box == nullptr) {
            ::Sleep(10);
            continue;
        }
        char text[512] = {};
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        seen.text = text;
        ::EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&seen.hasIcon));
        seen.found = true;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

TEST(Win32OperatorMessagesTest, ShowsTitleTextAndIconUntilOk) {
    struct Case {
        MessageIcon icon;
        bool hasIcon;
    };
    for (const Case c : {Case{MessageIcon::Information, true}, Case{MessageIcon::None, false}}) {
        SCOPED_TRACE(c.hasIcon ? "information" : "no icon");
        Win32OperatorMessages messages;
        SeenBox seen;
        // Started before Show because Show blocks until the box is answered.
        std::thread operatorThread(AnswerBox, "Accurate White Balance", std::ref(seen));
        messages.Show("1.first line \r\n2.second line", "Accurate White Balance", c.icon);
        operatorThread.join();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.text, "1.first line \r\n2.second line");
        EXPECT_EQ(seen.hasIcon, c.hasIcon);
    }
}

TEST(Win32OperatorMessagesTest, OwnerCanBeSet) {
    HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    Win32OperatorMessages messages;
    messages.SetOwner(owner);
    SeenBox seen;
    HWND boxOwner = nullptr;
    // Reads the box's owner before pressing OK, while the box still exists.
    std::thread operatorThread([&] {
        for (int attempt = 0; attempt < 500 && boxOwner == nullptr; ++attempt) {
            if (HWND box = ::FindWindowA("#32770", "Error 101")) {
                boxOwner = ::GetWindow(box, GW_OWNER);
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            } else {
                ::Sleep(10);
            }
        }
    });
    messages.Show("Error 101 in Init_Camera", "Error 101");
    operatorThread.join();
    EXPECT_EQ(boxOwner, owner);
    ::DestroyWindow(owner);
}

}  // namespace
}  // namespace pd
