#include "packlauncher/process/wait_win.h"

#include <windows.h>

#include <algorithm>

namespace pd {

namespace {

// Messages are looked at least this often during a pause.
constexpr uint32_t kSleepSliceMs = 10;

}  // namespace

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Wait(uint32_t ms) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        PumpMessages();
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= ms) return;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(ms - elapsed, kSleepSliceMs)));
    }
}

}  // namespace pd
