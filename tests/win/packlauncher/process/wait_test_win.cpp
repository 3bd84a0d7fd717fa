// The stub's pause pumps the thread's messages and keeps a quit request.
#include <gtest/gtest.h>
#include <windows.h>

#include "packlauncher/process/wait_win.h"

namespace pd {
namespace {

int g_delivered = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        ++g_delivered;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WaitTest, DispatchesPostedMessagesAndKeepsWmQuit) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PdStubWaitTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("PdStubWaitTest", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    g_delivered = 0;
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 1, 0, 0);
    Wait(0);
    EXPECT_EQ(g_delivered, 2);

    PostQuitMessage(5);
    Wait(30);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    DestroyWindow(window);
}

}  // namespace
}  // namespace pd
