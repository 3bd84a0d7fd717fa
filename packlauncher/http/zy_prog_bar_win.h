// Module ZyProgBar, Win32 half: the pause and timer of a TProgBar, the stub's
// shared bar, and a "msctls_progress32" control that follows a bar's reports.
#pragma once

#include <windows.h>

#include <cstdint>

#include "packlauncher/http/zy_prog_bar.h"

namespace pd {

// Gives `bar` the stub's message-pumping wait for its delays and KillTimer for
// its window target.
void UseWin32Platform(TProgBar& bar);

// The process-wide bar, created on the first call with `callback` and its
// `context` (later calls return it unchanged).
TProgBar& StubProgBar(TProgBar::PlainCallback callback, void* context);

// A progress bar control owned by a window: a range report sets its range and
// position, each text and finish report steps it by one.
class ProgressBarControl {
public:
    ProgressBarControl(HWND owner, int32_t x, int32_t y, int32_t width, int32_t height);
    ~ProgressBarControl();

    ProgressBarControl(const ProgressBarControl&) = delete;
    ProgressBarControl& operator=(const ProgressBarControl&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Makes `bar` report to this control (its event handler).
    void Attach(TProgBar& bar);
    int32_t Position() const;
    int32_t Maximum() const;

private:
    void Follow(int32_t kind, int32_t valueA, int32_t valueB);

    HWND hwnd_ = nullptr;
};

}  // namespace pd
