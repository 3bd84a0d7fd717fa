/*
 * Implements the station's pause and operator messages with Win32 calls: Sleep, an OK-only
 * MessageBoxA modal to the owner window, and Beep.
 */
#include "portraitdesk/camera/win32_services_win.h"

namespace pd {
namespace {

// None yields 0, so the box gets MB_OK alone and shows no icon.
UINT IconStyle(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::Warning:
            return MB_ICONWARNING;
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::None:
            break;
    }
    return 0;
}

}  // namespace

void Win32Clock::Pause(uint32_t ms) { ::Sleep(ms); }

void Win32OperatorMessages::Show(const std::string& text, const std::string& title,
                                 MessageIcon icon) {
    ::MessageBoxA(owner_, text.c_str(), title.c_str(), MB_OK | IconStyle(icon));
}

void Win32OperatorMessages::Beep(uint32_t frequencyHz, uint32_t durationMs) {
    ::Beep(frequencyHz, durationMs);
}

}  // namespace pd
