#include "packlauncher/http/download_limits.h"

#include <algorithm>

namespace pd {

namespace {

constexpr uint64_t kMaxDeadlineMs = 24ull * 3600 * 1000;
constexpr uint64_t kLargestNumber = INT64_MAX;

// Decimal digits only (no sign, no blank, no leading zero), below 2^63.
bool ParseDecimal(std::string_view text, uint64_t* value) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<uint64_t>(c - '0');
    }
    if (result > kLargestNumber) return false;
    *value = result;
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The value of the line "key=value\r\n" at the start of `text`; the rest after it.
bool TakeLine(std::string_view& text, std::string_view key, std::string_view* value) {
    if (!StartsWith(text, key) || text.size() <= key.size() || text[key.size()] != '=') {
        return false;
    }
    text.remove_prefix(key.size() + 1);
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return false;
    *value = text.substr(0, end);
    text.remove_prefix(end + 2);
    return true;
}

}  // namespace

uint32_t DownloadDeadlineMs(uint64_t bytes) {
    const uint64_t transfer = bytes / kSlowestBytesPerSecond * 1000 +
                              bytes % kSlowestBytesPerSecond * 1000 / kSlowestBytesPerSecond;
    return static_cast<uint32_t>(std::min<uint64_t>(kDeadlineFloorMs + transfer, kMaxDeadlineMs));
}

DownloadLimits LimitsForSize(uint64_t expected, uint64_t tolerance) {
    DownloadLimits limits;
    const uint64_t slack = tolerance > 0 ? tolerance - 1 : 0;
    limits.lowestLength = expected > slack ? expected - slack : 0;
    limits.maxBytes = expected + slack;
    limits.deadlineMs = DownloadDeadlineMs(limits.maxBytes);
    return limits;
}

bool ParseContentRange(std::string_view text, ContentRange* range) {
    constexpr std::string_view kUnit = "bytes ";
    if (!StartsWith(text, kUnit)) return false;
    text.remove_prefix(kUnit.size());
    const size_t dash = text.find('-');
    const size_t slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
        return false;
    }
    ContentRange parsed;
    if (!ParseDecimal(text.substr(0, dash), &parsed.first) ||
        !ParseDecimal(text.substr(dash + 1, slash - dash - 1), &parsed.last) ||
        !ParseDecimal(text.substr(slash + 1), &parsed.total)) {
        return false;
    }
    if (parsed.first > parsed.last || parsed.last >= parsed.total) return false;
    *range = parsed;
    return true;
}

bool RangeContinues(const ContentRange& range, uint64_t offset, uint64_t total) {
    return total > 0 && range.first == offset && range.last == total - 1 && range.total == total;
}

bool IsStrongETag(std::string_view tag) {
    return tag.size() >= 2 && tag.front() == '"' && tag.back() == '"' &&
           tag.substr(1, tag.size() - 2).find('"') == std::string_view::npos;
}

bool IsUsableValidator(std::string_view validator) {
    if (validator.empty() || validator.size() > kValidatorMaxChars) return false;
    return std::all_of(validator.begin(), validator.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string ResumeStateText(const ResumeState& state) {
    return "size=" + std::to_string(state.size) + "\r\nvalidator=" + state.validator + "\r\n";
}

bool ParseResumeState(std::string_view text, ResumeState* state) {
    if (text.size() > kResumeStateMaxBytes) return false;
    std::string_view size;
    std::string_view validator;
    ResumeState parsed;
    if (!TakeLine(text, "size", &size) || !TakeLine(text, "validator", &validator) ||
        !text.empty() || !ParseDecimal(size, &parsed.size) || parsed.size == 0 ||
        !IsUsableValidator(validator)) {
        return false;
    }
    parsed.validator = std::string(validator);
    *state = std::move(parsed);
    return true;
}

std::string ResumeStateFileOf(std::string_view resumeFile) {
    return std::string(resumeFile) + ".resume";
}

std::string ResumeRequestHeaders(uint64_t offset, std::string_view validator) {
    return "Range: bytes=" + std::to_string(offset) + "-\r\nIf-Range: " + std::string(validator) +
           "\r\n";
}

}  // namespace pd
