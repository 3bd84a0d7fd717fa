// Entry of packlauncher.exe: libraries loaded by name come only from the
// system folder; the trace channel comes next, so that every later line
// reaches the viewer; then the stub runs its role.
#include <windows.h>

#include "packlauncher/stub/dll_search_win.h"
#include "packlauncher/stub/stub_entry_win.h"
#include "packlauncher/trace/zy_debug_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    pd::RestrictDllSearch();
    pd::ZyDebugChannel channel;
    return static_cast<int>(pd::RunStub(instance));
}
