// winctl: drives Windows programs from scripts and tests, by window title and
// control id. It is how the demo takes its screenshot and closes the station,
// and how a person pokes a running station from a shell.
//
//   winctl wait TITLE [MS]        wait until a top-level window TITLE exists
//   winctl gone TITLE [MS]        wait until no window TITLE exists
//   winctl rect TITLE             print "left top width height" of the window
//   winctl text TITLE ID          print the text of control ID (0: the window)
//   winctl click TITLE ID         press button ID (BM_CLICK)
//   winctl close TITLE            send WM_CLOSE and wait for the answer
//   winctl post TITLE MSG [W [L]] post message MSG (decimal) with parameters
//   winctl send TITLE MSG [W [L]] send message MSG and print the result
//   winctl dpi                    print the screen's horizontal and vertical DPI
//
// Exit code 0 on success, 1 when the window or control is missing, 2 on usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage() {
    std::fputs(
        "usage: winctl wait|gone TITLE [MS] | rect TITLE | text TITLE ID | click TITLE ID |\n"
        "              close TITLE | post|send TITLE MSG [WPARAM [LPARAM]] | dpi\n",
        stderr);
    return 2;
}

HWND FindTitle(const char* title) { return FindWindowA(nullptr, title); }

HWND WaitFor(const char* title, DWORD timeoutMs, bool present) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindTitle(title);
        if ((window != nullptr) == present) return present ? window : HWND(1);
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

long long Number(const char* text) { return std::strtoll(text, nullptr, 0); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];

    if (command == "dpi") {
        HDC dc = GetDC(nullptr);
        std::printf("%d %d\n", GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
        ReleaseDC(nullptr, dc);
        return 0;
    }
    if (argc < 3) return Usage();
    const char* title = argv[2];

    if (command == "wait" || command == "gone") {
        const DWORD timeout = argc > 3 ? static_cast<DWORD>(Number(argv[3])) : 30000;
        return WaitFor(title, timeout, command == "wait") ? 0 : 1;
    }

    HWND window = FindTitle(title);
    if (!window) {
        std::fprintf(stderr, "winctl: no window \"%s\"\n", title);
        return 1;
    }

    if (command == "rect") {
        RECT rect;
        GetWindowRect(window, &rect);
        std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top);
        return 0;
    }
    if (command == "close") {
        SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "post" || command == "send") {
        if (argc < 4) return Usage();
        const UINT message = static_cast<UINT>(Number(argv[3]));
        const WPARAM wParam = argc > 4 ? static_cast<WPARAM>(Number(argv[4])) : 0;
        const LPARAM lParam = argc > 5 ? static_cast<LPARAM>(Number(argv[5])) : 0;
        if (command == "post") return PostMessageA(window, message, wParam, lParam) ? 0 : 1;
        std::printf("%lld\n", static_cast<long long>(SendMessageA(window, message, wParam, lParam)));
        return 0;
    }
    if (argc < 4) return Usage();
    const int id = static_cast<int>(Number(argv[3]));
    HWND control = id == 0 ? window : GetDlgItem(window, id);
    if (!control) {
        std::fprintf(stderr, "winctl: no control %d in \"%s\"\n", id, title);
        return 1;
    }
    if (command == "text") {
        char text[4096] = {};
        SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", text);
        return 0;
    }
    if (command == "click") {
        SendMessageA(control, BM_CLICK, 0, 0);
        return 0;
    }
    return Usage();
}
