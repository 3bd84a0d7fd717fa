// What a download may take (bytes and time), and what it needs to go on where
// an earlier attempt stopped: the answer to a range request and the small
// record kept beside a partial file. Portable: the Win32 download acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// The bounds of one download. A server is an adversary: a body longer than
// `maxBytes` is refused (never cut and used), an announced length outside
// `lowestLength ... maxBytes` is refused before the body is read, and the whole
// download (request, headers and body) ends after `deadlineMs`.
struct DownloadLimits {
    uint64_t maxBytes = UINT64_MAX;
    uint64_t lowestLength = 0;
    uint32_t deadlineMs = 0;  // 0: no deadline besides the idle time-out
};

// A download's bounds and, with `resumeFile`, where its partial file stays
// between attempts: the bytes go to `resumeFile`, its record to
// ResumeStateFileOf(resumeFile), and a later attempt asks only for the rest.
struct DownloadOptions {
    DownloadLimits limits;
    std::string resumeFile;
};

// The information file of an update is small: more than this is refused.
inline constexpr uint64_t kInfoFileMaxBytes = 64 * 1024;

// The deadline of a download of `bytes`: two minutes, plus the time the bytes
// take at 16 KiB/s (a poor mobile link), at most 24 hours. 64 KB: 124 s;
// 50 MB: 52 min.
inline constexpr uint32_t kDeadlineFloorMs = 120 * 1000;
inline constexpr uint64_t kSlowestBytesPerSecond = 16 * 1024;
uint32_t DownloadDeadlineMs(uint64_t bytes);

// The limits of a download that must be `expected` bytes give or take
// `tolerance - 1` (the agent's size check), with the deadline for its size.
DownloadLimits LimitsForSize(uint64_t expected, uint64_t tolerance);

// An answer's "Content-Range: bytes FIRST-LAST/TOTAL". Only that form is
// read: no blanks inside, decimal digits without signs or leading zeros,
// FIRST <= LAST < TOTAL,
// each below 2^63; "*" for the total or an unsatisfied range are refused.
struct ContentRange {
    uint64_t first = 0;
    uint64_t last = 0;
    uint64_t total = 0;
};
bool ParseContentRange(std::string_view text, ContentRange* range);

// True when a range answer goes on at `offset` up to the end of a file of
// `total` bytes: "bytes offset-(total-1)/total".
bool RangeContinues(const ContentRange& range, uint64_t offset, uint64_t total);

// True for a strong entity tag: a quoted string ("..." without "W/").
bool IsStrongETag(std::string_view tag);

// The record kept beside a partial file: the file's announced size and the
// validator of the answer it came from (a strong ETag, else the
// Last-Modified text), sent as If-Range when the download goes on. The offset
// is the partial file's length, never part of the record.
//
//   size=<decimal>\r\n
//   validator=<text>\r\n
//
// At most kResumeStateMaxBytes; each key once, in this order; the validator
// 1 ... 200 printable ASCII characters (no control characters).
struct ResumeState {
    uint64_t size = 0;
    std::string validator;
};
inline constexpr size_t kResumeStateMaxBytes = 512;
inline constexpr size_t kValidatorMaxChars = 200;

bool IsUsableValidator(std::string_view validator);
std::string ResumeStateText(const ResumeState& state);
bool ParseResumeState(std::string_view text, ResumeState* state);

// The record's file: `resumeFile` + ".resume".
std::string ResumeStateFileOf(std::string_view resumeFile);

// The headers of a request that goes on at `offset`: "Range: bytes=N-" and
// "If-Range: <validator>", each ending with CR LF.
std::string ResumeRequestHeaders(uint64_t offset, std::string_view validator);

}  // namespace pd
