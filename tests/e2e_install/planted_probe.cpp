// The control of the planted-DLL scenario: a program that loads "bcrypt.dll"
// by its bare name, as a careless program would. Placed beside the planted
// DLLs it must load the planted one, which shows that Windows' load order is
// in force for the scenario.
#include <windows.h>

int main() { return LoadLibraryA("bcrypt.dll") != nullptr ? 0 : 1; }
