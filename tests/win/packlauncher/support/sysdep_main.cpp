// A library placed in the system folder by the test, importing
// pd_sysdep_dep.dll, which is not there: loaded from the system folder only,
// it must fail rather than take its dependency from the current folder.
#include <windows.h>

extern "C" __declspec(dllimport) int PdSysdepValue();

extern "C" __declspec(dllexport) int PdSysdepMain() { return PdSysdepValue(); }
