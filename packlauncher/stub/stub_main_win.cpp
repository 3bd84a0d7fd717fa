// Entry of packlauncher.exe: the trace channel comes first, so that every
// later line reaches the viewer; then the stub runs its role.
#include <windows.h>

#include "packlauncher/stub/stub_entry_win.h"
#include "packlauncher/support/zy_debug_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    pd::ZyDebugChannel channel;
    return static_cast<int>(pd::RunStub(instance));
}
