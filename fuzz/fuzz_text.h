// Helpers of the text parsers' fuzz entries: a check that aborts (so that the
// fuzzing engine and the replay test both report it), and a reader that cuts
// the input into the few texts and numbers an entry needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (false)

namespace pd::fuzz {

class FuzzText {
public:
    FuzzText(const uint8_t* data, size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // The text up to the next line feed (without it), or all that is left.
    std::string_view Line() {
        const size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }
    // One byte (0 when nothing is left).
    uint8_t Byte() {
        if (rest_.empty()) return 0;
        const uint8_t byte = static_cast<uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace pd::fuzz
