#include "packlauncher/http/comm_utils.h"

#include <algorithm>
#include <cstdio>

#include "packlauncher/support/number_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr uint32_t kKb = 1024;
constexpr uint32_t kMb = 1048576;

// Digits of `value` with "," between groups of three.
std::string GroupThousands(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string grouped;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// 1-based position of `what` in `text` ignoring case, 0 when absent.
size_t PosNoCase(std::string_view text, std::string_view what) {
    const size_t at = SUB::FindNoCase(text, what);
    return at == std::string::npos ? 0 : at + 1;
}

// 0 < a < b < c < ...: every tag present, each after the one before.
bool InOrder(std::initializer_list<size_t> positions) {
    size_t previous = 0;
    for (size_t p : positions) {
        if (p <= previous) return false;
        previous = p;
    }
    return true;
}

}  // namespace

std::string FormatDividedSize(uint64_t value, uint32_t divisor) {
    if (divisor == 0) return "0.0";
    // Tenths, rounded half up, in integers so every platform prints the same;
    // the whole part apart, so that no size overflows.
    uint64_t whole = value / divisor;
    uint64_t tenth = (value % divisor * 20 + divisor) / (uint64_t{divisor} * 2);
    if (tenth == 10) {
        ++whole;
        tenth = 0;
    }
    return GroupThousands(whole) + "." + std::to_string(tenth);
}

TBytesRate::TBytesRate(uint64_t announcedSize)
    : showKb_(announcedSize > kShowKbAbove), showMb_(announcedSize > kShowMbAbove) {}

std::string TBytesRate::SizesText(uint64_t total, uint64_t received) const {
    if (showMb_)
        return FormatDividedSize(received, kMb) + "/" + FormatDividedSize(total, kMb) + " MB";
    if (showKb_)
        return FormatDividedSize(received, kKb) + "/" + FormatDividedSize(total, kKb) + " KB";
    return std::to_string(received) + "/" + std::to_string(total) + " BytesArr";
}

void TBytesRate::UpdateRate(uint32_t count, uint32_t nowTick) {
    if (feeds_ > 0 && nowTick == ticks_.back()) {
        bytes_.back() += count;
    } else {
        std::rotate(ticks_.begin(), ticks_.begin() + 1, ticks_.end());
        std::rotate(bytes_.begin(), bytes_.begin() + 1, bytes_.end());
        ticks_.back() = nowTick;
        bytes_.back() = count;
        ++feeds_;
    }

    const uint32_t elapsed = ticks_.back() - ticks_.front();
    uint64_t bytes = 0;
    for (size_t i = 1; i < kHistory; ++i) bytes += bytes_[i];

    // A zero oldest tick means fewer than five reads so far.
    if (ticks_.front() != 0 && elapsed != 0 && nowTick - lastRefresh_ > kRefreshMs) {
        const double kbPerSecond =
            static_cast<double>(bytes) / (static_cast<double>(elapsed) / 1000.0) / 1024.0;
        rateText_ = FixedPoint(kbPerSecond, 2);
        lastRefresh_ = nowTick;
    }
}

std::string TBytesRate::Text(uint64_t total, uint64_t received, uint32_t count, uint32_t nowTick) {
    UpdateRate(count, nowTick);
    return Text(total, received);
}

std::string TBytesRate::Text(uint64_t total, uint64_t received) const {
    std::string sizes = SizesText(total, received);
    if (rateText_.empty()) return sizes;
    return sizes + "   -   " + rateText_ + " KB/Sec";
}

bool LooksLikeHttpErrorPage(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kErrorPageProbeBytes));
    const size_t titleOpen = PosNoCase(text, "<TITLE");
    const size_t titleClose = PosNoCase(text, "</TITLE>");
    if (InOrder({titleOpen, PosNoCase(text, "404"), titleClose})) return true;
    return InOrder({PosNoCase(text, "<HTML>"), PosNoCase(text, "<HEAD>"),
                    PosNoCase(text, "<TITLE>"), titleClose});
}

bool IsHttpErrorPage(const std::string& fileName, std::string_view content) {
    if (!fileName.empty()) {
        std::FILE* file = std::fopen(fileName.c_str(), "rb");
        if (file != nullptr) {
            std::string head(kErrorPageProbeBytes, '\0');
            head.resize(std::fread(head.data(), 1, head.size(), file));
            std::fclose(file);
            return LooksLikeHttpErrorPage(head);
        }
    }
    return LooksLikeHttpErrorPage(content);
}

std::string HttpNotFoundText(std::string_view url) {
    return "<B>404 File Not Found...</B><P><P>URL:  " + std::string(url) +
           ".<P><P>Please make sure the file is available and access is allowed to this file.";
}

std::string DescribeHttpErrorPage(const std::string& fileName, std::string_view content,
                                  std::string_view url, bool mentionIis,
                                  std::string_view defaultText) {
    if (!IsHttpErrorPage(fileName, content)) return std::string(defaultText);
    std::string text = HttpNotFoundText(url);
    if (mentionIis && SUB::FindNoCase(content, "IIS") != std::string::npos) {
        text += "<P><P>If you are using an IIS webserver you must define appropriate MIME-Types.";
    }
    return text;
}

}  // namespace pd
