#include "integer_entry.h"

namespace ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

IntegerEntry ReadIntegerEntry(std::string_view text, int32_t minimum, int32_t maximum) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    IntegerEntry entry;
    if (text.empty()) return entry;
    // Digits are counted on past 32 bits without overflowing: the value only
    // has to be known to lie outside the range.
    constexpr int64_t kBeyond32Bits = int64_t{1} << 33;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return entry;
        if (magnitude < kBeyond32Bits) magnitude = magnitude * 10 + (c - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < minimum || value > maximum) {
        entry.status = IntegerEntryStatus::OutOfRange;
        return entry;
    }
    entry.status = IntegerEntryStatus::Accepted;
    entry.value = static_cast<int32_t>(value);
    return entry;
}

}  // namespace ui
