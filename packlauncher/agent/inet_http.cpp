#include "packlauncher/agent/inet_http.h"

#include <algorithm>
#include <atomic>

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// Atomic, so a set from one thread and a read from another are not a data race.
std::atomic<bool> g_abortRequested{false};

constexpr std::string_view kHttpScheme = "http://";

}  // namespace

void SetAbortRequested(bool requested) { g_abortRequested = requested; }

bool GetAbortRequested() { return g_abortRequested; }

std::string DownloadDisplayName(std::string_view url) {
    // Takes the text after the last '/' or '\'; a URL ending in a slash yields an empty name.
    const size_t slash = url.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string WithHttpScheme(std::string_view url) {
    // The search is case-insensitive and matches anywhere in the URL, not only at its start.
    if (SUB::FindNoCase(url, kHttpScheme) != std::string::npos) return std::string(url);
    return std::string(kHttpScheme) + std::string(url);
}

HostAndObject SplitHostAndObject(std::string_view url) {
    std::string bare;
    size_t from = 0;
    for (size_t at; (at = SUB::FindNoCase(url, kHttpScheme, from)) != std::string::npos;) {
        bare.append(url.substr(from, at - from));
        from = at + kHttpScheme.size();
    }
    bare.append(url.substr(from));

    const size_t slash = bare.find('/');
    if (slash == std::string::npos) return {bare, "/"};
    return {bare.substr(0, slash), "/" + bare.substr(slash + 1)};
}

uint32_t DownloadChunkSize(uint32_t announcedSize) {
    // A tenth of the announced size, at least 1 so a later division by the chunk never sees zero:
    // an announced size of 0 or 9 gives 1.
    return std::clamp<uint32_t>(announcedSize / 10, 1, kMaxChunkBytes);
}

ProgressRange DownloadProgressRange(uint32_t received, uint32_t chunk, uint32_t announcedSize) {
    if (chunk == 0) chunk = 1;
    // Ceiling division in 64 bits, so size plus chunk cannot overflow; announced 1000, chunk 100
    // and received 250 give {3, 11}.
    const uint64_t steps = (uint64_t{announcedSize} + chunk - 1) / chunk;
    return {static_cast<int32_t>(received / chunk + 1), static_cast<int32_t>(steps + 1)};
}

std::string PartialFileName(std::string_view target, uint32_t announcedSize, uint32_t dosDate) {
    const uint32_t sum = announcedSize + dosDate;  // wraps, as a 32-bit sum
    return std::string(target) + "." + std::to_string(sum);
}

bool IsPartialFileOf(std::string_view targetName, std::string_view candidate) {
    // Needs the target name, a dot and at least one digit; the name part is compared
    // case-insensitively.
    if (candidate.size() < targetName.size() + 2) return false;
    if (!SUB::SameText(candidate.substr(0, targetName.size()), targetName)) return false;
    if (candidate[targetName.size()] != '.') return false;
    const std::string_view suffix = candidate.substr(targetName.size() + 1);
    return std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t PackDosDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    // Any out-of-range field gives 0; the year range matches the 7-bit field counted from 1980.
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return 0;
    }
    const uint32_t date = (uint32_t(year - 1980) << 9) | (uint32_t(month) << 5) | uint32_t(day);
    // Seconds are stored halved, so the resolution is 2 seconds; 1980-01-01 00:00:00 packs to 33
    // << 16.
    const uint32_t time = (uint32_t(hour) << 11) | (uint32_t(minute) << 5) | uint32_t(second / 2);
    return (date << 16) | time;
}

}  // namespace pd
