// Helpers for the trace tests under Windows: a ".ZyDebug." viewer window hosted
// by the test itself that records every message, scratch paths, and reading a
// whole file.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packlauncher/trace/zy_debug_forwarder.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd::testing {

struct ReceivedChunk {
    WPARAM sender = 0;
    ATOM atom = 0;
    std::string text;
};

// A top-level, never shown window of the viewer class on the test's thread:
// the channel's synchronous send calls its procedure directly.
class HostedViewer {
public:
    HostedViewer() : message_(RegisterWindowMessageA(kTraceViewerMessage)) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &HostedViewer::Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kTraceViewerClass;
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, kTraceViewerClass, "hosted viewer", WS_OVERLAPPEDWINDOW, 0, 0,
                                  100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    }
    ~HostedViewer() {
        if (window_ != nullptr) DestroyWindow(window_);
        UnregisterClassA(kTraceViewerClass, GetModuleHandleA(nullptr));
    }
    HostedViewer(const HostedViewer&) = delete;
    HostedViewer& operator=(const HostedViewer&) = delete;

    bool IsReady() const { return window_ != nullptr && message_ != 0; }

    std::string Joined() const {
        std::string all;
        for (const ReceivedChunk& chunk : received) all += chunk.text;
        return all;
    }

    std::vector<ReceivedChunk> received;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<HostedViewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr && message == self->message_) {
            char text[256] = {};
            const UINT length = GlobalGetAtomNameA(static_cast<ATOM>(lParam), text, sizeof text);
            self->received.push_back(
                {wParam, static_cast<ATOM>(lParam), std::string(text, length)});
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    UINT message_;
    HWND window_ = nullptr;
};

// A new path at every call: a viewer that a previous test started may still
// hold the file it wrote.
inline std::string ScratchPath(const std::string& name) {
    static int made = 0;
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "pd-trace-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++made) + "-" + name;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Several lines, one of them far longer than a chunk, with the CR LF line ends
// the channel sends.
inline std::string WriteTestTrace() {
    std::string longLine = "1234 ==== STUB START ====> ";
    for (int i = 0; longLine.size() < 340; ++i)
        longLine += "/PARAM" + std::to_string(i) + "=value ";
    const std::string lines[] = {longLine, "", "second line", std::string(128, 'x'),
                                 "last line, 1:2\\3"};
    std::string expected;
    for (const std::string& line : lines) {
        TraceWrite(line);
        TraceWrite("\n");
        expected += line + "\r\n";
    }
    return expected;
}

}  // namespace pd::testing
