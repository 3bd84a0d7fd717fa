// Small Win32 helpers shared by the message box and the inform window: owned
// GDI objects, the rich-text library, the boxes' fonts and message pumping.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pd {

// A GDI object (font, brush) deleted with its owner.
template <typename Handle>
class ScopedGdiObject {
public:
    explicit ScopedGdiObject(Handle handle = nullptr) : handle_(handle) {}
    ~ScopedGdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
    Handle get() const { return handle_; }

private:
    Handle handle_;
};
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;

// The rich-text library "RICHED32.DLL" (class "RICHEDIT"): loaded once for the
// life of the program, and once more for the life of each window that uses it.
class RichEditLibraryUse {
public:
    RichEditLibraryUse();
    ~RichEditLibraryUse();
    RichEditLibraryUse(const RichEditLibraryUse&) = delete;
    RichEditLibraryUse& operator=(const RichEditLibraryUse&) = delete;

private:
    HMODULE module_;
};

inline constexpr char kRichEditClass[] = "RICHEDIT";

// A "swiss"-family font of `height` logical units (negative: character height).
HFONT CreateSwissFont(const std::string& name, int32_t height, int32_t charset);

// The screen's vertical dots per inch.
int32_t ScreenDpiY();

// Text of a window or control.
std::string WindowText(HWND window);

// A class registration that is undone when the window's run ends. Registering
// again while a window of the class is open (a box opened from a box) is fine.
class ScopedWindowClass {
public:
    ScopedWindowClass(const char* name, WNDPROC procedure);
    ~ScopedWindowClass();
    ScopedWindowClass(const ScopedWindowClass&) = delete;
    ScopedWindowClass& operator=(const ScopedWindowClass&) = delete;

private:
    const char* name_;
};

// Runs the thread's messages until `done` is set, offering each one to
// `preview` first (which returns true when it consumed the message). A WM_QUIT
// ends the run early and is posted again for the outer loops.
template <typename Preview>
void RunWindowLoop(const bool& done, Preview&& preview) {
    MSG message;
    while (!done) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got < 0) return;
        if (preview(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace pd
