/*
 * Buffers trace text and hands it to the forwarder at each line end, when the buffer is full, on
 * Flush and on destruction. Each public entry takes the optional lock through Guard. The
 * forwarding flag drops text written during a hand-over, so a write that comes back from the
 * forwarder on the same thread leaves the buffer being sent alone.
 */
#include "packlauncher/trace/zy_debug_driver.h"

namespace pd {

class TraceTextDriver::Guard {
public:
    explicit Guard(TraceLock* lock) : lock_(lock) {
        if (lock_ != nullptr) lock_->Lock();
    }
    ~Guard() {
        if (lock_ != nullptr) lock_->Unlock();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    TraceLock* lock_;
};

TraceTextDriver::TraceTextDriver(TraceForwarder& forwarder, TraceLock* lock)
    : forwarder_(forwarder), lock_(lock) {}

TraceTextDriver::~TraceTextDriver() {
    Guard guard(lock_);
    HandOver();
}

void TraceTextDriver::Write(std::string_view text) {
    Guard guard(lock_);
    if (forwarding_) return;
    for (const char c : text) Put(c);
}

void TraceTextDriver::Flush() {
    Guard guard(lock_);
    if (!forwarding_) HandOver();
}

void TraceTextDriver::Put(char c) {
    // An LF after anything but CR gets a CR first, so "ab\n" is buffered as "ab\r\n", while
    // "ab\r\n" is kept as it is.
    if (c == '\n' && last_ != '\r') Append('\r');
    Append(c);
    last_ = c;
    if (c == '\n') HandOver();
}

void TraceTextDriver::Append(char c) {
    // Hands over before storing when full, so a CR added by Put may close one chunk and its LF
    // start the next.
    if (used_ == kBufferSize) HandOver();
    buffer_[used_++] = c;
}

void TraceTextDriver::HandOver() {
    if (used_ == 0) return;
    forwarding_ = true;
    forwarder_.Forward(std::string_view(buffer_, used_));
    forwarding_ = false;
    // Cleared only after Forward returns, because the forwarder is given a view of this buffer.
    used_ = 0;
}

}  // namespace pd
