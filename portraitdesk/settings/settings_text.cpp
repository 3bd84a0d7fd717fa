/*
 * Converts settings text to numbers and back. Integers parse as atoi does but saturate. Floats are
 * scanned by hand to fix the numeric span, which std::from_chars then converts. Formatting uses
 * snprintf with "%d" and "%f".
 */
#include "portraitdesk/settings/settings_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace pd {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

size_t SkipDigits(std::string_view text, size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

int32_t ParseSettingInt(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range, so a
    // long run of digits can never overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // kLimit is 2147483648, the magnitude of INT32_MIN. Once past it, digits are still
        // consumed but ignored, so "99999999999" stops at 9999999999 and saturates to INT32_MAX,
        // while "-2147483648" lands exactly on INT32_MIN.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float ParseSettingFloat(std::string_view text) {
    size_t start = SkipBlanks(text);
    size_t i = start;
    // A '+' is stepped over by moving start, while a '-' stays inside the span because from_chars
    // accepts it; "+-5" therefore finds no digits and gives 0.
    if (i < text.size() && text[i] == '+')
        start = ++i;  // from_chars takes no '+'
    else if (i < text.size() && text[i] == '-')
        ++i;
    size_t intEnd = SkipDigits(text, i);
    size_t end = intEnd;
    // A lone point has no digits and gives 0, while ".5" and "5." both count.
    bool anyDigit = intEnd > i;
    if (end < text.size() && text[end] == '.') {
        size_t fracEnd = SkipDigits(text, end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit) return 0.0f;
    // The exponent is taken only when digits follow it, so "2e" and "2e+" parse as 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t j = end + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expEnd = SkipDigits(text, j);
        if (expEnd > j) end = expEnd;
    }
    double value = 0.0;
    std::from_chars_result result = std::from_chars(text.data() + start, text.data() + end, value);
    // start is in range here because a digit was found at or after it.
    bool negative = text[start] == '-';
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double range: huge when the number has digits before its point
        // (leading zeros aside) or its exponent moves it up, tiny otherwise.
        size_t firstSignificant = i;
        while (firstSignificant < intEnd && text[firstSignificant] == '0') ++firstSignificant;
        // Example: "1e400" has one integer digit and exponent 400, so its order is 401 and it
        // gives FLT_MAX; "0.5e-400" has order -400 and gives 0.
        int64_t magnitudeOrder = static_cast<int64_t>(intEnd - firstSignificant);
        if (end > intEnd) {
            size_t e = text.find_first_of("eE", intEnd);
            if (e != std::string_view::npos && e < end) {
                magnitudeOrder += ParseSettingInt(text.substr(e + 1, end - e - 1));
            }
        }
        if (magnitudeOrder <= 0) return 0.0f;
        return negative ? -FLT_MAX : FLT_MAX;
    }
    if (result.ec != std::errc()) return 0.0f;
    // A double that is in range but beyond float, such as 1e39, is clamped here rather than
    // turning into infinity in the cast.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

std::string FormatSettingInt(int32_t value) {
    // 16 bytes hold "-2147483648", the longest result, with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

std::string FormatSettingFloat(float value) {
    // The largest float printed with "%f" needs 47 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

}  // namespace pd
