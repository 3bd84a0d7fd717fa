// The program the update scenarios install and update: one window titled
// "Sample App " + the text of "version.txt" beside it, kept open until it is
// closed. Each start appends its process id to "starts.log" beside it. With
// "ignore_close.txt" beside it, the window ignores WM_CLOSE; with
// "close_delay.txt" holding a number of milliseconds, it closes that long
// after WM_CLOSE (a program that saves its work first).
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string OwnFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr UINT_PTR kCloseTimer = 1;

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Read when the message comes, so that a test may place the files after the start.
LRESULT OnClose(HWND window) {
    const std::string folder = OwnFolder();
    if (Exists(folder + "\\ignore_close.txt")) return 0;
    const int delayMs = std::atoi(ReadText(folder + "\\close_delay.txt").c_str());
    if (delayMs > 0) {
        SetTimer(window, kCloseTimer, static_cast<UINT>(delayMs), nullptr);
        return 0;
    }
    DestroyWindow(window);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return OnClose(window);
    if (message == WM_TIMER && wParam == kCloseTimer) {
        KillTimer(window, kCloseTimer);
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const std::string folder = OwnFolder();
    std::ofstream(folder + "\\starts.log", std::ios::app) << GetCurrentProcessId() << "\r\n";
    std::string version = ReadText(folder + "\\version.txt");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "PdSampleApp";
    RegisterClassA(&windowClass);
    const std::string title = "Sample App " + version;
    HWND window = CreateWindowExA(0, "PdSampleApp", title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 320,
                                  160, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
