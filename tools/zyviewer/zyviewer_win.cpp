// zyviewer: the debug viewer of the setup launcher. It owns the top-level
// window of class ".ZyDebug." that traced programs look for, receives their
// ".Zy_DebugMsg." messages (wParam = sender id, lParam = a global atom holding
// the text), reads the atom while the sender waits, and prints the text. It runs
// until its window is closed (WM_CLOSE, Ctrl+C) or the /TIME limit passes.
//
// Exit codes: 0 done, 1 could not start, 2 bad command line.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/support/handle_win.h"
#include "packlauncher/trace/zy_debug_forwarder.h"
#include "tools/zyviewer/viewer_options.h"

namespace {

constexpr UINT_PTR kTimeLimitTimer = 1;

void WriteAll(HANDLE handle, std::string_view text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        text.remove_prefix(written);
    }
}

class OutFile {
public:
    explicit OutFile(const std::string& path)
        : file_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

    bool IsOpen() const { return file_.IsOpen(); }
    // At the end each time: the file may be shared with an editor or a tail.
    void Append(std::string_view text) {
        if (!IsOpen()) return;
        LARGE_INTEGER zero = {};
        SetFilePointerEx(file_.Get(), zero, nullptr, FILE_END);
        WriteAll(file_.Get(), text);
    }

private:
    pd::FileHandle file_;
};

class ViewerWindow {
public:
    ViewerWindow(const pd::ViewerOptions& options, OutFile* outFile)
        : options_(options),
          outFile_(outFile),
          stdout_(GetStdHandle(STD_OUTPUT_HANDLE)),
          traceMessage_(RegisterWindowMessageA(pd::kTraceViewerMessage)) {}

    bool Create(HINSTANCE instance) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &ViewerWindow::Procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = pd::kTraceViewerClass;
        if (RegisterClassA(&windowClass) == 0) return false;
        // Top-level and never shown: senders find it with a class lookup.
        window_ = CreateWindowExA(0, pd::kTraceViewerClass, "Trace viewer", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr, nullptr,
                                  instance, this);
        if (window_ == nullptr || traceMessage_ == 0) return false;
        if (options_.timeoutSeconds > 0) {
            SetTimer(window_, kTimeLimitTimer, options_.timeoutSeconds * 1000, nullptr);
        }
        return true;
    }

    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<ViewerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr) {
            LRESULT result = 0;
            if (self->Handle(window, message, wParam, lParam, result)) return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == traceMessage_) {
            OnTraceMessage(static_cast<int64_t>(wParam), static_cast<ATOM>(lParam));
            result = 0;
            return true;
        }
        switch (message) {
            case WM_TIMER:
                if (wParam != kTimeLimitTimer) return false;
                DestroyWindow(window);
                return true;
            case WM_DESTROY:
                PostQuitMessage(0);
                return true;
            default:
                return false;
        }
    }

    // The sender deletes the atom as soon as this returns: read it now.
    void OnTraceMessage(int64_t sender, ATOM atom) {
        char text[256] = {};
        const UINT length = GlobalGetAtomNameA(atom, text, sizeof text);
        if (length == 0) return;
        const std::string_view chunk(text, length);
        const std::string shown =
            options_.chunks ? pd::FormatChunkLine(sender, chunk) : std::string(chunk);
        WriteAll(stdout_, shown);
        if (outFile_ != nullptr) outFile_->Append(shown);
    }

    const pd::ViewerOptions& options_;
    OutFile* outFile_;
    HANDLE stdout_;
    UINT traceMessage_;
    HWND window_ = nullptr;
};

HWND g_viewerWindow = nullptr;

// Ctrl+C and closing the console end the viewer the same way WM_CLOSE does.
BOOL WINAPI OnConsoleControl(DWORD) {
    if (g_viewerWindow == nullptr) return FALSE;
    PostMessageA(g_viewerWindow, WM_CLOSE, 0, 0);
    return TRUE;
}

int Fail(const std::string& text, int code) {
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), "zyviewer: " + text + "\r\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    pd::ViewerOptions options;
    std::string error;
    if (!pd::ParseViewerOptions(args, options, error)) {
        return Fail(error + "\r\n\r\n" + pd::ViewerUsage(), 2);
    }
    if (options.showUsage) {
        WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), pd::ViewerUsage());
        return 0;
    }
    if (FindWindowA(pd::kTraceViewerClass, nullptr) != nullptr) {
        return Fail("another trace viewer is already running", 1);
    }

    std::unique_ptr<OutFile> outFile;
    if (!options.outFile.empty()) {
        outFile = std::make_unique<OutFile>(options.outFile);
        if (!outFile->IsOpen()) return Fail("cannot open " + options.outFile, 1);
    }

    ViewerWindow viewer(options, outFile.get());
    if (!viewer.Create(GetModuleHandleA(nullptr))) {
        return Fail("cannot create the viewer window", 1);
    }
    g_viewerWindow = viewer.Handle();
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    g_viewerWindow = nullptr;
    return 0;
}
