// A program for the import checker's test: besides the C runtime and kernel32
// it imports version.dll, which a stock Windows does not take from its system
// folder first.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(argc > 0 ? argv[0] : "", &handle);
    std::printf("%lu\n", static_cast<unsigned long>(size));
    return 0;
}
