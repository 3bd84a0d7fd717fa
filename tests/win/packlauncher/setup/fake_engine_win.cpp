// A stand-in setup engine for the tests of the engine launch. Switches on its
// command line:
//   /Record=<file>   write the whole command line and the show state there
//   /Exit=<n>        exit with n
//   /KeepAtom        leave the token atom (the installation is not confirmed)
//   /LingerMs=<n>    leave a helper process behind that keeps a window of the
//                    engine's class for n ms, then writes <file>.closed
// The token atom and the window class are named after /TH_ID=_<id>.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Value(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    size_t end = line.find(" /", at);
    std::string value =
        line.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The helper: holds the engine's window, then says when it has closed it.
int Linger(const std::string& windowClass, DWORD ms, const std::string& closedFile) {
    WNDCLASSA type = {};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = windowClass.c_str();
    RegisterClassA(&type);
    HWND window = CreateWindowExA(0, windowClass.c_str(), "engine", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, type.hInstance, nullptr);
    Sleep(ms);
    std::ofstream(closedFile) << "closed";
    DestroyWindow(window);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string line = GetCommandLineA();
    const std::string threadId = Value(line, "/TH_ID=_");
    const std::string windowClass = ".SDialog_Class_Name._" + threadId;
    const std::string record = Value(line, "/Record=");

    const std::string helperClass = Value(line, "/HelperFor=");
    if (!helperClass.empty()) {
        return Linger(helperClass, static_cast<DWORD>(std::atoi(Value(line, "/HelperMs=").c_str())),
                      record + ".closed");
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;
    if (!record.empty())
        std::ofstream(record, std::ios::binary) << line << "\n"
                                                << "show=" << show << "\n";

    const std::string linger = Value(line, "/LingerMs=");
    if (!linger.empty()) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string helper = std::string("\"") + self + "\" /HelperFor=" + windowClass +
                             " /HelperMs=" + linger + " /Record=" + record;
        STARTUPINFOA none = {};
        none.cb = sizeof none;
        PROCESS_INFORMATION process = {};
        if (CreateProcessA(nullptr, helper.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &none, &process)) {
            // Leave only once the helper's window is there.
            while (FindWindowA(windowClass.c_str(), nullptr) == nullptr &&
                   WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
            }
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    if (line.find("/KeepAtom") == std::string::npos) {
        const ATOM atom = GlobalFindAtomA(("FsqpVmnxeaEvgyZmwzdNoZiczvqxi_" + threadId).c_str());
        if (atom != 0) GlobalDeleteAtom(atom);
    }
    return std::atoi(Value(line, "/Exit=").c_str());
}
