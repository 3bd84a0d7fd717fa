/*
 * Implements the Win32 helpers shared by the boxes: the rich-text library loaded for each window
 * on top of a load kept for the whole process, creation of the box font, the screen's vertical
 * DPI, reading a window's text, and a window-class registration that lasts as long as its scope.
 * The caller owns the font that CreateSwissFont returns.
 */
#include "packlauncher/msgbox/zy_msg_box_gdi_win.h"

#include "packlauncher/support/system_folder_win.h"

namespace pd {
namespace {

constexpr char kRichEditLibrary[] = "RICHED32.DLL";

}  // namespace

RichEditLibraryUse::RichEditLibraryUse() {
    // The first load is never released: the class stays registered for the
    // program, as the boxes expect.
    static const HMODULE kept = LoadSystemLibrary(kRichEditLibrary);
    (void)kept;
    // This second load is freed by the destructor, so the library's load count rises and falls
    // with each window while the static load keeps it present.
    module_ = LoadSystemLibrary(kRichEditLibrary);
}

RichEditLibraryUse::~RichEditLibraryUse() {
    if (module_) FreeLibrary(module_);
}

// A width of 0 lets the font mapper pick the width; the charset is cast to BYTE, so only values 0
// to 255 keep their meaning.
HFONT CreateSwissFont(const std::string& name, int32_t height, int32_t charset) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, name.c_str());
}

int32_t ScreenDpiY() {
    HDC screen = GetDC(nullptr);
    const int32_t dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::string WindowText(HWND window) {
    // One extra byte is needed for the terminating null that GetWindowTextA writes; the resize
    // then trims to the copied length, or to empty on failure.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

ScopedWindowClass::ScopedWindowClass(const char* name, WNDPROC procedure) : name_(name) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // arrow
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

ScopedWindowClass::~ScopedWindowClass() { UnregisterClassA(name_, GetModuleHandleA(nullptr)); }

}  // namespace pd
