#include "packlauncher/setup/setup_run_window_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "packlauncher/stub/stub_context_win.h"

namespace pd {

namespace {

constexpr int32_t kActivitySteps = 5;
constexpr int32_t kPointsPerInch = 72;

int32_t& ActivityPosition() {
    static int32_t position = 0;
    return position;
}

void ResetBar(HWND bar, int32_t maximum) {
    if (bar == nullptr) return;
    SendMessageA(bar, PBM_SETRANGE32, 0, maximum);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
}

}  // namespace

void StubProgress(int32_t mode, int32_t count) {
    const StubContext& stub = Stub();
    if (mode == 0) {
        ResetBar(stub.fileProgress, count);
        ResetBar(stub.activityBar, kActivitySteps);
        ActivityPosition() = 0;
        return;
    }
    if (stub.fileProgress != nullptr) SendMessageA(stub.fileProgress, PBM_STEPIT, 0, 0);
    ActivityPosition() = (ActivityPosition() + 1) % (kActivitySteps + 1);
    if (stub.activityBar != nullptr) {
        SendMessageA(stub.activityBar, PBM_SETPOS, ActivityPosition(), 0);
    }
}

void StubProgressSteps(int32_t steps) {
    const StubContext& stub = Stub();
    // One move per bar, so a batch of steps repaints each bar once.
    if (stub.fileProgress != nullptr) SendMessageA(stub.fileProgress, PBM_DELTAPOS, steps, 0);
    ActivityPosition() = (ActivityPosition() + steps % (kActivitySteps + 1)) % (kActivitySteps + 1);
    if (stub.activityBar != nullptr) {
        SendMessageA(stub.activityBar, PBM_SETPOS, ActivityPosition(), 0);
    }
}

void SetStatusText(const std::string& text) {
    StubContext& stub = Stub();
    if (stub.statusLabel == nullptr) return;
    const int32_t charset = OwnLanguageInt("Charset", 0);
    HDC screen = GetDC(nullptr);
    const int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    const int32_t height = -(OwnLanguageInt("FontSize", 8) * dpi / kPointsPerInch);
    HFONT font =
        CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(charset),
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, OwnLanguageText("FontName", "Tahoma").c_str());
    if (font != nullptr) {
        SendMessageA(stub.statusLabel, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (stub.statusFont != nullptr) DeleteObject(stub.statusFont);
        stub.statusFont = font;
    }
    if (charset == 177 || charset == 178) {
        const LONG_PTR style = GetWindowLongPtrA(stub.statusLabel, GWL_STYLE);
        SetWindowLongPtrA(stub.statusLabel, GWL_STYLE, style | SS_RIGHT);
        const LONG_PTR extended = GetWindowLongPtrA(stub.statusLabel, GWL_EXSTYLE);
        SetWindowLongPtrA(stub.statusLabel, GWL_EXSTYLE, extended | WS_EX_RTLREADING);
    }
    SetWindowTextA(stub.statusLabel, text.c_str());
}

void ShowActivityBar() {
    if (Stub().activityBar != nullptr) ShowWindow(Stub().activityBar, SW_SHOW);
}

void ShowMainWindow(bool show) {
    const StubContext& stub = Stub();
    if (stub.mainWnd == nullptr || !IsWindow(stub.mainWnd)) return;
    if (show && stub.quiet) return;
    ShowWindow(stub.mainWnd, show ? SW_SHOW : SW_HIDE);
    if (show) UpdateWindow(stub.mainWnd);
}

}  // namespace pd
