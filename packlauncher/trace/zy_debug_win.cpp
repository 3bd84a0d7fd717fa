/*
 * Implements the Windows parts of the trace channel: a viewer that finds the window by its class
 * and sends each chunk as a global atom, a lock the owning thread may take again, and the channel.
 * The channel wires the viewer, lock, forwarder and driver together and installs the driver as the
 * trace sink for its lifetime.
 */
#include "packlauncher/trace/zy_debug_win.h"

#include <windows.h>

#include <utility>

#include "packlauncher/trace/zy_debug.h"

namespace pd {

// Registered once per viewer; a result of 0 makes every Deliver return at once.
WindowTraceViewer::WindowTraceViewer() : message_(RegisterWindowMessageA(kTraceViewerMessage)) {}

void WindowTraceViewer::Deliver(std::string_view chunk) {
    HWND viewer = FindWindowA(kTraceViewerClass, nullptr);
    if (viewer == nullptr || message_ == 0) return;
    // The copy gives the atom call a null-terminated name, which a string_view need not end with.
    const std::string name(chunk);
    const ATOM atom = GlobalAddAtomA(name.c_str());
    if (atom == 0) return;
    SendMessageA(viewer, message_, static_cast<WPARAM>(kTraceSenderId), static_cast<LPARAM>(atom));
    // SendMessageA returns only after the viewer has handled the message, so the atom is still
    // there while the viewer reads it.
    GlobalDeleteAtom(atom);
}

CriticalSectionLock::CriticalSectionLock() {
    InitializeCriticalSection(&section_);
}

CriticalSectionLock::~CriticalSectionLock() {
    DeleteCriticalSection(&section_);
}

void CriticalSectionLock::Lock() {
    EnterCriticalSection(&section_);
}

void CriticalSectionLock::Unlock() {
    LeaveCriticalSection(&section_);
}

// Members are built in declaration order, so viewer_ and lock_ exist before forwarder_ and driver_
// refer to them, and the driver is complete before previous_ installs it.
ZyDebugChannel::ZyDebugChannel(int32_t mode, std::string logFile)
    : forwarder_(mode, &viewer_, std::move(logFile)),
      driver_(forwarder_, &lock_),
      previous_(SetTraceSink(&driver_)) {}

ZyDebugChannel::~ZyDebugChannel() {
    // The flush comes first, while the driver is still the installed sink.
    driver_.Flush();
    SetTraceSink(previous_);
}

}  // namespace pd
