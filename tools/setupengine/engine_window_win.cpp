#include "tools/setupengine/engine_window_win.h"

#include <commctrl.h>

namespace pd::engine {

namespace {

constexpr int kClientWidth = 420;
constexpr int kClientHeight = 96;
constexpr int kMargin = 16;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

void UseDialogFont(HWND control) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
}

}  // namespace

bool EngineWindow::Create(const std::string& className, const std::string& caption,
                          int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &EngineWindow::WindowProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
    if (RegisterClassExA(&wc) == 0) return false;
    className_ = className;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    hwnd_ = CreateWindowExA(0, className.c_str(), caption.c_str(), style, x, y, width, height,
                            nullptr, nullptr, Instance(), this);
    if (hwnd_ == nullptr) return false;

    status_ = CreateWindowExA(
        0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, kMargin,
        kMargin, kClientWidth - 2 * kMargin, 20, hwnd_, nullptr, Instance(), nullptr);
    progress_ =
        CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, kMargin, kMargin + 32,
                        kClientWidth - 2 * kMargin, 20, hwnd_, nullptr, Instance(), nullptr);
    UseDialogFont(status_);
    ShowWindow(hwnd_, showCommand);
    if (showCommand != SW_HIDE) UpdateWindow(hwnd_);
    PumpMessages();
    return true;
}

void EngineWindow::Destroy() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        PumpMessages();
    }
    if (!className_.empty()) {
        UnregisterClassA(className_.c_str(), Instance());
        className_.clear();
    }
}

void EngineWindow::SetStatus(const std::string& text) {
    if (status_ != nullptr) SetWindowTextA(status_, text.c_str());
    PumpMessages();
}

void EngineWindow::SetProgress(int32_t done, int32_t total) {
    if (progress_ == nullptr) return;
    SendMessageA(progress_, PBM_SETRANGE32, 0, total > 0 ? total : 1);
    SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    PumpMessages();
}

void EngineWindow::PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Nobody else ends this loop: a stray WM_QUIT is dropped.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void EngineWindow::WaitWithMessages(int64_t milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (;;) {
        PumpMessages();
        const ULONGLONG now = GetTickCount64();
        if (closeRequested_ || now >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

LRESULT CALLBACK EngineWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<EngineWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_CLOSE) {
        // The work is not broken off half way: a close request only shortens
        // a wait; the window goes when the work is done.
        if (self != nullptr) self->closeRequested_ = true;
        return 0;
    }
    if (message == WM_DESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace pd::engine
