// The text driver that stands behind the program's standard output: a 128-byte
// buffer handed to the trace forwarder whenever it is full and at every end of
// line, so a complete line is always delivered at once and a longer one arrives
// in chunks of at most 128 characters. A line end written as LF alone goes out as
// CR LF. Install it with std::cout.rdbuf(&driver).
#pragma once

#include <cstddef>
#include <mutex>
#include <streambuf>

#include "packlauncher/trace/zy_debug_forwarder.h"

namespace pd {

class TraceTextDriver : public std::streambuf {
public:
    static constexpr size_t kBufferSize = kTraceChunkSize;

    explicit TraceTextDriver(TraceForwarder& forwarder);
    // Hands over what is left of an unfinished line.
    ~TraceTextDriver() override;

    TraceTextDriver(const TraceTextDriver&) = delete;
    TraceTextDriver& operator=(const TraceTextDriver&) = delete;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    // An explicit flush hands over an unfinished line too.
    int sync() override;

private:
    void Put(char c);
    void Append(char c);
    void Flush();

    TraceForwarder& forwarder_;
    // The one lock of the program: the buffer and each forwarding. Recursive so
    // that a viewer living on the writing thread may trace without deadlock;
    // what it writes while its own chunk is being forwarded is dropped.
    std::recursive_mutex lock_;
    bool forwarding_ = false;
    char buffer_[kBufferSize] = {};
    size_t used_ = 0;
    char last_ = '\0';
};

}  // namespace pd
