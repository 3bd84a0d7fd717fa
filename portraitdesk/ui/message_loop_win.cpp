/*
 * Keeps a process-wide list of modeless dialog windows and runs the modal message loop. Messages
 * for the modal dialog or its children go to its PreTranslateMessage, then to IsDialogMessageA.
 * Other messages are offered to the registered modeless windows. Whatever is not consumed is
 * translated and dispatched.
 */
#include "message_loop_win.h"

#include <vector>

#include "dialog_win.h"

namespace ui {
namespace {

struct ModelessEntry {
    HWND hwnd;
    std::function<bool(MSG&)> filter;
};

std::vector<ModelessEntry>& Modeless() {
    // A function-local static, built on first use.
    static std::vector<ModelessEntry> windows;
    return windows;
}

bool BelongsTo(HWND window, HWND dialog) {
    return window == dialog || IsChild(dialog, window);
}

}  // namespace

void MessageLoop::AddModeless(HWND hwnd, std::function<bool(MSG&)> filter) {
    // Re-adding a handle replaces its entry and filter, so each window has at most one.
    RemoveModeless(hwnd);
    Modeless().push_back({hwnd, std::move(filter)});
}

void MessageLoop::RemoveModeless(HWND hwnd) {
    auto& windows = Modeless();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->hwnd == hwnd) {
            windows.erase(it);
            return;
        }
    }
}

bool MessageLoop::DispatchToModeless(MSG& message) {
    // Copy: a handler may register or remove windows while we walk.
    const std::vector<ModelessEntry> windows = Modeless();
    for (const ModelessEntry& entry : windows) {
        // Entries whose window no longer exists are skipped but stay in the list until removed.
        if (!IsWindow(entry.hwnd) || !BelongsTo(message.hwnd, entry.hwnd)) continue;
        if (entry.filter ? entry.filter(message) : IsDialogMessageA(entry.hwnd, &message)) {
            return true;
        }
    }
    return false;
}

bool MessageLoop::RunUntil(Dialog& modal, const std::function<bool()>& done) {
    MSG message;
    // done() is tested before each wait. The WM_NULL that EndDialog posts wakes the wait so the
    // test runs.
    while (!done()) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) return false;
        // WM_QUIT is posted again so an outer loop also sees it and ends.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        // Read again for each message, because a handler may have destroyed the dialog.
        HWND dialog = modal.hwnd();
        if (dialog && BelongsTo(message.hwnd, dialog)) {
            if (modal.PreTranslateMessage(message)) continue;
            if (IsDialogMessageA(dialog, &message)) continue;
        } else if (DispatchToModeless(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

}  // namespace ui
