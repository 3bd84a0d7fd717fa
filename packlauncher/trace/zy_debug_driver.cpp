#include "packlauncher/trace/zy_debug_driver.h"

#include <string_view>

namespace pd {

TraceTextDriver::TraceTextDriver(TraceForwarder& forwarder) : forwarder_(forwarder) {}

TraceTextDriver::~TraceTextDriver() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Flush();
}

TraceTextDriver::int_type TraceTextDriver::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!forwarding_) Put(traits_type::to_char_type(ch));
    return ch;
}

std::streamsize TraceTextDriver::xsputn(const char* text, std::streamsize count) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!forwarding_) {
        for (std::streamsize i = 0; i < count; ++i) Put(text[i]);
    }
    return count;
}

int TraceTextDriver::sync() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!forwarding_) Flush();
    return 0;
}

void TraceTextDriver::Put(char c) {
    if (c == '\n' && last_ != '\r') Append('\r');
    Append(c);
    last_ = c;
    if (c == '\n') Flush();
}

void TraceTextDriver::Append(char c) {
    if (used_ == kBufferSize) Flush();
    buffer_[used_++] = c;
}

void TraceTextDriver::Flush() {
    if (used_ == 0) return;
    forwarding_ = true;
    forwarder_.Forward(std::string_view(buffer_, used_));
    forwarding_ = false;
    used_ = 0;
}

}  // namespace pd
