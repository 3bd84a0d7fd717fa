#include "packlauncher/http/inet_http.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

std::atomic<bool> g_abortRequested{false};

constexpr std::string_view kHttpScheme = "http://";

}  // namespace

void SetAbortRequested(bool requested) { g_abortRequested = requested; }

bool GetAbortRequested() { return g_abortRequested; }

std::string NotFoundStatusError(std::string_view url, uint32_t status) {
    return std::string(url) + kFileNotFoundSuffix + " (HTTP " + std::to_string(status) + ")";
}

bool IsNotFoundStatusError(std::string_view error) {
    for (uint32_t status : {404u, 410u}) {
        const std::string ending = NotFoundStatusError("", status);
        if (error.size() > ending.size() && error.substr(error.size() - ending.size()) == ending) {
            return true;
        }
    }
    return false;
}

std::string DownloadDisplayName(std::string_view url) {
    const size_t slash = url.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string WithHttpScheme(std::string_view url) {
    // An address that already names a secure scheme is used as it is.
    if (SUB::FindNoCase(url, kHttpScheme) != std::string::npos ||
        SUB::FindNoCase(url, "https://") == 0) {
        return std::string(url);
    }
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

HttpAddress ParseHttpAddress(std::string_view url) {
    HttpAddress address;
    std::string_view rest = url;
    if (SUB::FindNoCase(rest, "https://") == 0) {
        address.secure = true;
        address.port = 443;
        rest.remove_prefix(8);
    } else if (SUB::FindNoCase(rest, kHttpScheme) == 0) {
        rest.remove_prefix(kHttpScheme.size());
    }
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) address.object = std::string(rest.substr(slash));
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        uint32_t port = 0;
        if (digits.empty() || digits.size() > 5) return address;
        for (char c : digits) {
            if (c < '0' || c > '9') return address;
            port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        if (port == 0 || port > 65535) return address;
        address.port = static_cast<uint16_t>(port);
        authority = authority.substr(0, colon);
    }
    address.host = std::string(authority);
    address.valid = !address.host.empty();
    return address;
}

bool ParseContentLength(std::string_view text, uint64_t* length) {
    const std::string digits = SUB::Trim(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int64_t value = SUB::ToInt64(digits, -1);
    if (value < 0) return false;
    *length = static_cast<uint64_t>(value);
    return true;
}

uint32_t DownloadChunkSize(uint64_t announcedSize) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(announcedSize / 10, 1, kMaxChunkBytes));
}

ProgressRange DownloadProgressRange(uint64_t received, uint32_t chunk, uint64_t announcedSize) {
    constexpr uint64_t kMostSteps = INT32_MAX - 1;
    if (chunk == 0) chunk = 1;
    const uint64_t steps =
        std::min(announcedSize / chunk + (announcedSize % chunk != 0), kMostSteps);
    const uint64_t done = std::min(received / chunk, kMostSteps);
    return {static_cast<int32_t>(done + 1), static_cast<int32_t>(steps + 1)};
}

std::string PartialFileName(std::string_view target, uint64_t announcedSize, uint32_t dosDate) {
    const uint32_t sum = static_cast<uint32_t>(announcedSize) + dosDate;  // wraps
    return std::string(target) + "." + std::to_string(sum);
}

bool IsPartialFileOf(std::string_view targetName, std::string_view candidate) {
    if (candidate.size() < targetName.size() + 2) return false;
    if (!SUB::SameText(candidate.substr(0, targetName.size()), targetName)) return false;
    if (candidate[targetName.size()] != '.') return false;
    const std::string_view suffix = candidate.substr(targetName.size() + 1);
    return std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t PackDosDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return 0;
    }
    const uint32_t date = (uint32_t(year - 1980) << 9) | (uint32_t(month) << 5) | uint32_t(day);
    const uint32_t time = (uint32_t(hour) << 11) | (uint32_t(minute) << 5) | uint32_t(second / 2);
    return (date << 16) | time;
}

ChunkedBodyReader::ChunkedBodyReader(BodySource& source, uint32_t chunk, uint32_t bufferBytes)
    : source_(source),
      chunk_(std::max<uint32_t>(chunk, 1)),
      buffer_(std::max<uint32_t>(bufferBytes, chunk_)),
      readSize_(chunk_) {}

ChunkedBodyReader::Step ChunkedBodyReader::Next(std::string_view& bytes) {
    if (end_ - begin_ < chunk_ && last_ == Step::kChunk) Fill();
    if (begin_ == end_) {
        bytes = {};
        return last_ == Step::kChunk ? Step::kEnd : last_;
    }
    const size_t take = std::min<size_t>(chunk_, end_ - begin_);
    bytes = std::string_view(buffer_.data() + begin_, take);
    begin_ += take;
    return Step::kChunk;
}

uint32_t ChunkedBodyReader::TakeArrivedBytes() {
    const uint32_t arrived = arrived_;
    arrived_ = 0;
    return arrived;
}

// Reads until a whole chunk is buffered, the body ends or a read fails.
void ChunkedBodyReader::Fill() {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < chunk_) {
        // The leftover is less than a chunk, so the room always completes one.
        const uint32_t request =
            static_cast<uint32_t>(std::min<size_t>(readSize_, buffer_.size() - end_));
        uint32_t count = 0;
        const uint32_t start = source_.TickMs();
        if (!source_.Read(buffer_.data() + end_, request, count)) {
            last_ = Step::kFailed;
            return;
        }
        if (count == 0) {
            last_ = Step::kEnd;
            return;
        }
        count = std::min(count, request);
        end_ += count;
        arrived_ += count;
        AdaptReadSize(request, count, source_.TickMs() - start);
    }
}

void ChunkedBodyReader::AdaptReadSize(uint32_t request, uint32_t count, uint32_t elapsedMs) {
    if (count < request) return;  // the end is near: nothing to learn
    const uint64_t atRate = uint64_t{count} * kReadTargetMs / std::max<uint32_t>(elapsedMs, 1);
    const uint64_t most = std::min<uint64_t>(uint64_t{request} * 2, buffer_.size());
    readSize_ = static_cast<uint32_t>(
        std::clamp<uint64_t>(atRate, chunk_, std::max<uint64_t>(most, chunk_)));
}

}  // namespace pd
