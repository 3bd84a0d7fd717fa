// A small program the process-utility tests start, find and end.
//   stub_process_child window   hidden titled main window owning a visible dialog;
//                               ends with 3 after WM_CLOSE (15, 255) and with the
//                               wParam of a WM_QUIT whose lParam is 255
//   stub_process_child idle     no window; sleeps until it is ended
//   stub_process_child print N  OEM text on standard output, a line on standard
//                               error, exit code N
//   stub_process_child big N    N bytes of text on standard output
//   stub_process_child stream   a line every 20 ms until it is ended
//   stub_process_child /FO csv  a listing in the form of the system's process tool
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kMainClass[] = "PdStubProcessChildMain";
const char kDialogClass[] = "PdStubProcessChildDialog";

// "Grüße, café" in code page 437.
const char kOemText[] =
    "Gr\x81\xe1"
    "e, caf\x82\r\n";

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && GetWindow(window, GW_OWNER) == nullptr) {
        const bool expected = wParam == 15 && lParam == 255;
        DestroyWindow(window);
        PostQuitMessage(expected ? 3 : 4);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunWindows() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ChildProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kMainClass;
    RegisterClassA(&windowClass);
    windowClass.lpszClassName = kDialogClass;
    RegisterClassA(&windowClass);

    HWND main = CreateWindowA(kMainClass, "Stub process child", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
    HWND dialog = CreateWindowA(kDialogClass, "Child dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                20, 20, 150, 80, main, nullptr, windowClass.hInstance, nullptr);
    if (main == nullptr || dialog == nullptr) return 90;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Our own PostQuitMessage carries no window; a WM_QUIT posted from outside does.
    if (msg.hwnd != nullptr && msg.lParam != 255) return 16;
    return static_cast<int>(msg.wParam);
}

// Straight to the handle: no line-end translation.
void WriteTo(DWORD stream, const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
}

void WriteOut(const std::string& text) { WriteTo(STD_OUTPUT_HANDLE, text); }

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int number = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "window") return RunWindows();
    if (mode == "idle") {
        Sleep(INFINITE);
        return 0;
    }
    if (mode == "print") {
        WriteOut(kOemText);
        WriteTo(STD_ERROR_HANDLE, "trouble\n");
        return number;
    }
    if (mode == "big") {
        std::string line(63, 'x');
        line += '\n';
        std::string all;
        while (all.size() + line.size() <= static_cast<size_t>(number)) all += line;
        all.append(static_cast<size_t>(number) - all.size(), 'y');
        WriteOut(all);
        return 0;
    }
    if (mode == "stream") {
        for (;;) {
            WriteOut("tick\n");
            Sleep(20);
        }
    }
    if (mode == "/FO") {
        WriteOut(
            "\r\n\"Image Name\",\"PID\",\"Session Name\",\"Session#\",\"Mem Usage\"\r\n"
            "\"Setup, Part 2.exe\",\"5120\",\"Console\",\"1\",\"3,044 K\"\r\n"
            "\"Kelvara Station.exe\",\"4242\",\"Console\",\"1\",\"12,904 K\"\r\n");
        return 0;
    }
    return 99;
}
