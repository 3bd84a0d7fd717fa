// Module CommUtils: the transfer-rate text of a running download (TBytesRate)
// and the recognition of an HTML error page saved in place of a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// Above these announced sizes the progress text counts in KB, then in MB.
inline constexpr uint32_t kShowKbAbove = 102400;
inline constexpr uint32_t kShowMbAbove = 10485760;

// value / divisor with one decimal, "." as decimal point and "," between groups
// of three integer digits ("1,953.1"); a zero divisor gives "0.0".
std::string FormatDividedSize(uint64_t value, uint32_t divisor);

// The progress text of one download: sizes so far, and the transfer rate over
// the last five reads once five reads have been seen. Ticks are milliseconds
// from the caller's clock. Sizes are 64-bit: a package may pass 4 GiB.
class TBytesRate {
public:
    explicit TBytesRate(uint64_t announcedSize);

    // The text after a read of `count` bytes at `nowTick`, `received` bytes in
    // all of `total`: "5000/50000 BytesArr", "195.3/1,953.1 KB   -   12.50 KB/Sec".
    // Reads at the same tick count as one: the rate divides the bytes that
    // came after the oldest read by the time since it, which holds only when
    // each entry of the history has a tick of its own.
    std::string Text(uint64_t total, uint64_t received, uint32_t count, uint32_t nowTick);

    // The text for a chunk that arrived with an earlier read: the sizes, and
    // the rate as last computed (the rate's history is not touched).
    std::string Text(uint64_t total, uint64_t received) const;

    bool ShowKb() const { return showKb_; }
    bool ShowMb() const { return showMb_; }

private:
    static constexpr size_t kHistory = 5;
    // Rates are recomputed at most this often.
    static constexpr uint32_t kRefreshMs = 500;

    std::string SizesText(uint64_t total, uint64_t received) const;
    void UpdateRate(uint32_t count, uint32_t nowTick);

    std::array<uint32_t, kHistory> ticks_{};  // oldest first
    std::array<uint32_t, kHistory> bytes_{};  // oldest first
    bool showKb_ = false;
    bool showMb_ = false;
    std::string rateText_;
    uint32_t lastRefresh_ = 0;
    uint32_t feeds_ = 0;
};

// Only this much of a file or content is looked at for an error page.
inline constexpr size_t kErrorPageProbeBytes = 1000;

// True when `text` looks like an HTML error page: a title holding "404", or
// html, head, title and end-of-title tags in that order (case ignored).
bool LooksLikeHttpErrorPage(std::string_view text);

// The first bytes of `fileName` when a name is given and the file exists, else
// of `content`, checked with LooksLikeHttpErrorPage.
bool IsHttpErrorPage(const std::string& fileName, std::string_view content);

// The message-box text that says `url` was not found (an error page in its
// place, or the server's "not found" answer).
std::string HttpNotFoundText(std::string_view url);

// The message-box text that names an error page fetched from `url`, or
// `defaultText` when the file or content is no error page. With `mentionIis`, a
// hint about MIME types follows when the content mentions "IIS".
std::string DescribeHttpErrorPage(const std::string& fileName, std::string_view content,
                                  std::string_view url, bool mentionIis,
                                  std::string_view defaultText);

}  // namespace pd
