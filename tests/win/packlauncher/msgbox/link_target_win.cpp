// Stands in for what a link opens: started through the shell without
// arguments, it writes "opened" to the file named by PD_LINK_MARKER (which it
// inherits from the test) and ends. A window program, so no console appears.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char marker[MAX_PATH] = {};
    if (GetEnvironmentVariableA("PD_LINK_MARKER", marker, MAX_PATH) == 0) return 1;
    HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, "opened", 6, &written, nullptr);
    CloseHandle(file);
    return 0;
}
