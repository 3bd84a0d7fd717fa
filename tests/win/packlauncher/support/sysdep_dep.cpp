// A library that only a test folder holds: the dependency of sysdep_main.dll,
// which the test places in the system folder.
#include <windows.h>

extern "C" __declspec(dllexport) int PdSysdepValue() { return 7; }
