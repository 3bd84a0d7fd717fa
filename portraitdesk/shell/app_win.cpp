#include "portraitdesk/shell/app_win.h"

#include <commctrl.h>

#include "portraitdesk/shell/main_dialog_win.h"

namespace pd {

const char kStationTitle[] = "Kelvara Portrait Studio";

void CIDSNAP01App::CloseRunningCopy() {
    // Any top-level window with our caption, visible or hidden, whatever its
    // class, is treated as a running copy.
    HWND running = FindWindowA(nullptr, kStationTitle);
    if (!running) return;
    ShowWindow(running, SW_RESTORE);
    // Synchronous: it has run its close (and saved its settings) when this returns.
    SendMessageA(running, WM_CLOSE, 0, 0);
}

bool CIDSNAP01App::InitInstance() {
    CloseRunningCopy();
    profileName_ = "Orrivex USB.ini";
    // No control of the station is an ActiveX control, so no container support is
    // set up.
    CIDSNAP01Dlg dialog;
    dialog.DoModal();
    return false;
}

}  // namespace pd

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ui::Dialog::SetResourceInstance(instance);
    static pd::CIDSNAP01App app;
    app.InitInstance();
    return 0;
}
