// The control of the planted-DLL scenario: a program that imports the common
// controls and loads "bcrypt.dll" by its bare name, as a careless program
// would. Placed beside the planted DLLs it must load the planted "bcrypt.dll"
// and, through the common controls, the planted "uxtheme.dll", which shows
// that Windows' load order is in force for the scenario.
// commctrl.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

int main() {
    InitCommonControls();
    return LoadLibraryA("bcrypt.dll") != nullptr ? 0 : 1;
}
