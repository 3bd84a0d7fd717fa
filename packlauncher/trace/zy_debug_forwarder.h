// The trace forwarder: where a chunk of the program's standard output goes.
// Mode 0 hands it to a running debug viewer, mode 1 appends it to the trace log
// file, mode 2 does both, any other mode drops it. The viewer itself is an
// interface, so the Win32 window lookup and global atom stay in the Win32 edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

inline constexpr int32_t kTraceModeViewerOnly = 0;
inline constexpr int32_t kTraceModeFileOnly = 1;
inline constexpr int32_t kTraceModeViewerAndFile = 2;

// A viewer message carries at most this many characters (an atom name holds 255).
inline constexpr size_t kTraceChunkSize = 128;
// The most text one forwarding takes; the rest of a longer text is dropped.
inline constexpr size_t kTraceForwardLimit = 10241;

inline constexpr char kTraceViewerClass[] = ".ZyDebug.";
inline constexpr char kTraceViewerMessage[] = ".Zy_DebugMsg.";
inline constexpr int32_t kTraceSenderId = 1;
inline constexpr char kTraceLogFile[] = "C:\\ProgramData\\_zydebug.txt";

class TraceViewer {
public:
    virtual ~TraceViewer() = default;
    // Shows one chunk of at most kTraceChunkSize characters in a running
    // viewer; does nothing when no viewer runs.
    virtual void Deliver(std::string_view chunk) = 0;
};

class TraceForwarder {
public:
    // viewer may be null (no viewer can ever be reached).
    TraceForwarder(int32_t mode, TraceViewer* viewer, std::string logFile);

    // Never fails: whatever goes wrong is swallowed, tracing must not disturb
    // the program.
    void Forward(std::string_view text) noexcept;

private:
    int32_t mode_;
    TraceViewer* viewer_;
    std::string logFile_;
};

// Every CR LF, lone CR and lone LF becomes CR LF.
std::string WithCrLfLineEnds(std::string_view text);

// Appends text at the end of the file, creating it when missing.
bool AppendToFile(const std::string& path, std::string_view text);

}  // namespace pd
