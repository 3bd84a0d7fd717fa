// The trace channel of the running program: the trace output goes through the text driver to the debug viewer, a top-level window of class
// ".ZyDebug.". Each chunk travels as a global atom named by the text, with the
// registered message ".Zy_DebugMsg." sent to the viewer (wParam = sender id 1,
// lParam = the atom); the atom is deleted when the viewer has answered. With no
// viewer window, a chunk costs one window lookup and leaves no trace.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "packlauncher/trace/zy_debug_driver.h"
#include "packlauncher/trace/zy_debug_forwarder.h"

namespace pd {

class WindowTraceViewer : public TraceViewer {
public:
    WindowTraceViewer();
    // A synchronous send: a hung viewer blocks the writing thread.
    void Deliver(std::string_view chunk) override;

private:
    unsigned message_;
};

// A critical section: the thread that holds it may take it again.
class CriticalSectionLock : public TraceLock {
public:
    CriticalSectionLock();
    ~CriticalSectionLock() override;
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
    void Lock() override;
    void Unlock() override;

private:
    CRITICAL_SECTION section_;
};

// Created at program start before anything is traced, kept until the end:
// installs the driver behind the trace output and, when it goes, hands over an
// unfinished line and puts the previous sink back.
class ZyDebugChannel {
public:
    explicit ZyDebugChannel(int32_t mode = kTraceModeViewerOnly,
                            std::string logFile = kTraceLogFile);
    ~ZyDebugChannel();

    ZyDebugChannel(const ZyDebugChannel&) = delete;
    ZyDebugChannel& operator=(const ZyDebugChannel&) = delete;

private:
    WindowTraceViewer viewer_;
    CriticalSectionLock lock_;
    TraceForwarder forwarder_;
    TraceTextDriver driver_;
    TraceSink* previous_;
};

}  // namespace pd
