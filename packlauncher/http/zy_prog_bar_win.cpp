/*
 * Connects a TProgBar to Win32 and shows its progress in a common-control progress bar.
 * UseWin32Platform gives a bar its wait function and a timer killer, and StubProgBar keeps one
 * lazily created bar for the process. ProgressBarControl creates the control, and Attach routes
 * every report of a bar through Follow. Attach's handler captures this, so the control must stay
 * alive while the bar can still report.
 */
#include "packlauncher/http/zy_prog_bar_win.h"

#include <commctrl.h>

#include <memory>

#include "packlauncher/process/wait_win.h"
#include "packlauncher/support/system_folder_win.h"

namespace pd {

namespace {

// Converts the bar's integer window handle and timer id to the HWND and UINT_PTR that KillTimer
// takes.
void KillWindowTimer(uintptr_t window, int32_t timerId) {
    KillTimer(reinterpret_cast<HWND>(window), static_cast<UINT_PTR>(timerId));
}

}  // namespace

void UseWin32Platform(TProgBar& bar) { bar.SetPlatform(&Wait, &KillWindowTimer); }

TProgBar& StubProgBar(TProgBar::PlainCallback callback, void* context) {
    // Built on the first call only; the callback and context of later calls are ignored.
    static std::unique_ptr<TProgBar> shared;
    if (!shared) {
        shared = std::make_unique<TProgBar>(callback, context);
        UseWin32Platform(*shared);
    }
    return *shared;
}

ProgressBarControl::ProgressBarControl(HWND owner, int32_t x, int32_t y, int32_t width,
                                       int32_t height) {
    InitCommonControlsFromSystem(ICC_PROGRESS_CLASS);
    // When creation fails hwnd_ stays null, and Follow then does nothing.
    hwnd_ = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, x, y, width, height,
                            owner, nullptr, GetModuleHandleA(nullptr), nullptr);
}

ProgressBarControl::~ProgressBarControl() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void ProgressBarControl::Attach(TProgBar& bar) {
    bar.SetEventHandler([this](TProgBar&, int32_t kind, int32_t valueA, const std::string&,
                               int32_t valueB) { Follow(kind, valueA, valueB); });
}

void ProgressBarControl::Follow(int32_t kind, int32_t valueA, int32_t valueB) {
    if (hwnd_ == nullptr) return;
    switch (kind) {
        case kProgressRange:
            // Sets the range to 0..valueB and the step to one. A report of 3 and 10 puts the bar
            // at 3 of 10, and each later text or finish report adds one.
            SendMessageA(hwnd_, PBM_SETRANGE32, 0, valueB);
            SendMessageA(hwnd_, PBM_SETSTEP, 1, 0);
            SendMessageA(hwnd_, PBM_SETPOS, static_cast<WPARAM>(valueA), 0);
            break;
        case kProgressText:
        case kProgressFinish:
            SendMessageA(hwnd_, PBM_STEPIT, 0, 0);
            break;
        default:
            break;
    }
}

int32_t ProgressBarControl::Position() const {
    return static_cast<int32_t>(SendMessageA(hwnd_, PBM_GETPOS, 0, 0));
}

int32_t ProgressBarControl::Maximum() const {
    // With wParam FALSE the message returns the upper limit of the range.
    return static_cast<int32_t>(SendMessageA(hwnd_, PBM_GETRANGE, FALSE, 0));
}

}  // namespace pd
