// Entry of packlauncher.exe. The program traces its start with its raw command
// line and ends with exit code 0; the roles (setup, span-CD launcher, update
// agent) build on this entry.
#include <windows.h>

#include <string>

namespace {

// One trace line: to standard output when the starter handed us one (a GUI
// program often has none), and to an attached debugger.
void TraceLine(const std::string& text) {
    const std::string line = text + "\r\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    OutputDebugStringA(line.c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string command_line = GetCommandLineA();
    TraceLine(std::to_string(GetCurrentProcessId()) + " ==== STUB START ====> " + command_line +
              "<");
    return 0;
}
