#include "packlauncher/setup/setup_run_window_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace pd {

namespace {

constexpr int32_t kActivitySteps = 5;
constexpr int32_t kPointsPerInch = 72;

void ResetBar(HWND bar, int32_t maximum) {
    if (bar == nullptr) return;
    SendMessageA(bar, PBM_SETRANGE32, 0, maximum);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
}

}  // namespace

void StubProgress(StubWindow& window, int32_t mode, int32_t count) {
    if (mode == 0) {
        ResetBar(window.fileProgress, count);
        ResetBar(window.activityBar, kActivitySteps);
        window.activityPosition = 0;
        return;
    }
    if (window.fileProgress != nullptr) SendMessageA(window.fileProgress, PBM_STEPIT, 0, 0);
    window.activityPosition = (window.activityPosition + 1) % (kActivitySteps + 1);
    if (window.activityBar != nullptr) {
        SendMessageA(window.activityBar, PBM_SETPOS, window.activityPosition, 0);
    }
}

void StubProgressSteps(StubWindow& window, int32_t steps) {
    // One move per bar, so a batch of steps repaints each bar once.
    if (window.fileProgress != nullptr) SendMessageA(window.fileProgress, PBM_DELTAPOS, steps, 0);
    window.activityPosition =
        (window.activityPosition + steps % (kActivitySteps + 1)) % (kActivitySteps + 1);
    if (window.activityBar != nullptr) {
        SendMessageA(window.activityBar, PBM_SETPOS, window.activityPosition, 0);
    }
}

void StubProgressCallback(void* window, int32_t mode, int32_t count) {
    StubProgress(*static_cast<StubWindow*>(window), mode, count);
}

void SetStatusText(SetupContext& run, const std::string& text) {
    StubWindow& stub = run.window;
    if (stub.statusLabel == nullptr) return;
    const int32_t charset = run.LanguageInt("Charset", 0);
    HDC screen = GetDC(nullptr);
    const int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    const int32_t height = -(run.LanguageInt("FontSize", 8) * dpi / kPointsPerInch);
    HFONT font =
        CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(charset),
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, run.LanguageText("FontName", "Tahoma").c_str());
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

void ShowActivityBar(const StubWindow& window) {
    if (window.activityBar != nullptr) ShowWindow(window.activityBar, SW_SHOW);
}

void ShowMainWindow(const SetupContext& run, bool show) {
    const HWND main = run.window.main;
    if (main == nullptr || !IsWindow(main)) return;
    if (show && run.quiet) return;
    ShowWindow(main, show ? SW_SHOW : SW_HIDE);
    if (show) UpdateWindow(main);
}

}  // namespace pd
