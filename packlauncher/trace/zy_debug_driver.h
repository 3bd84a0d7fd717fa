// The text driver that stands behind the program's trace output: a 128-byte
// buffer handed to the trace forwarder whenever it is full and at every end of
// line, so a complete line is always delivered at once and a longer one arrives
// in chunks of at most 128 characters. A line end written as LF alone goes out as
// CR LF. Install it with SetTraceSink (zy_debug.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "packlauncher/trace/zy_debug_forwarder.h"

namespace pd {

// Where the program's trace text goes (TraceWrite in zy_debug.h).
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void Write(std::string_view text) = 0;
    // Hands over an unfinished line too.
    virtual void Flush() = 0;
};

// The lock around the driver's buffer and each forwarding. It must let the
// thread that holds it take it again (a viewer on the writing thread may
// trace while its own chunk is forwarded).
class TraceLock {
public:
    virtual ~TraceLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class TraceTextDriver : public TraceSink {
public:
    static constexpr size_t kBufferSize = kTraceChunkSize;

    // Without a lock the driver serves one thread only.
    explicit TraceTextDriver(TraceForwarder& forwarder, TraceLock* lock = nullptr);
    // Hands over what is left of an unfinished line.
    ~TraceTextDriver() override;

    TraceTextDriver(const TraceTextDriver&) = delete;
    TraceTextDriver& operator=(const TraceTextDriver&) = delete;

    void Write(std::string_view text) override;
    // An explicit flush hands over an unfinished line too.
    void Flush() override;

private:
    void Put(char c);
    void Append(char c);
    void HandOver();

    class Guard;

    TraceForwarder& forwarder_;
    // The one lock of the program: the buffer and each forwarding. What a
    // viewer on the writing thread writes while its own chunk is being
    // forwarded is dropped.
    TraceLock* lock_;
    bool forwarding_ = false;
    char buffer_[kBufferSize] = {};
    size_t used_ = 0;
    char last_ = '\0';
};

}  // namespace pd
