// The thread's message loop. Modal dialogs run it until they end; modeless
// dialogs and property sheets register here so each gets IsDialogMessage, and
// the active modal dialog gets PreTranslateMessage first.
#pragma once

#include <windows.h>

#include <functional>

namespace ui {

class Dialog;

class MessageLoop {
public:
    // Runs until done() is true; false when WM_QUIT arrived (it is posted again
    // so that outer loops end too).
    static bool RunUntil(Dialog& modal, const std::function<bool()>& done);

    // A modeless window that wants keyboard navigation. The filter gives it its
    // IsDialogMessage (property sheets use PropSheet_IsDialogMessage).
    static void AddModeless(HWND hwnd, std::function<bool(MSG&)> filter = nullptr);
    static void RemoveModeless(HWND hwnd);

    // Offers a message to the registered modeless windows; true if one took it.
    static bool DispatchToModeless(MSG& message);
};

}  // namespace ui
