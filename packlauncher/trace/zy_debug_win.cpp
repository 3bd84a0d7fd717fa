#include "packlauncher/trace/zy_debug_win.h"

#include <windows.h>

#include <iostream>
#include <utility>

namespace pd {

WindowTraceViewer::WindowTraceViewer() : message_(RegisterWindowMessageA(kTraceViewerMessage)) {}

void WindowTraceViewer::Deliver(std::string_view chunk) {
    HWND viewer = FindWindowA(kTraceViewerClass, nullptr);
    if (viewer == nullptr || message_ == 0) return;
    const std::string name(chunk);
    const ATOM atom = GlobalAddAtomA(name.c_str());
    if (atom == 0) return;
    SendMessageA(viewer, message_, static_cast<WPARAM>(kTraceSenderId), static_cast<LPARAM>(atom));
    GlobalDeleteAtom(atom);
}

ZyDebugChannel::ZyDebugChannel(int32_t mode, std::string logFile)
    : forwarder_(mode, &viewer_, std::move(logFile)),
      driver_(forwarder_),
      previous_(std::cout.rdbuf(&driver_)) {}

ZyDebugChannel::~ZyDebugChannel() {
    std::cout.flush();
    std::cout.rdbuf(previous_);
}

}  // namespace pd
