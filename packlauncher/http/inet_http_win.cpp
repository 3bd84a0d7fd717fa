/*
 * Wraps the internet library for the connection test, error texts and the size probe of a URL.
 * SystemErrorText looks a code up in the system's message table, then in the library's loaded
 * module. HTTP_GetFileSize opens a session of its own and asks with HEAD through
 * HeadContentLength. Only when the server refuses HEAD does it prime the URL with PrimeUrl and
 * open it with OpenUrlWithin. LeftMs measures every step against the single deadline counted from
 * the probe's start.
 */
#include "packlauncher/http/inet_http_win.h"

#include <wininet.h>

#include "packlauncher/http/bounded_call_win.h"
#include "packlauncher/http/inet_http_binding_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr DWORD kResponseBufferBytes = 1024;

// FormatMessage allocates the text itself (ALLOCATE_BUFFER), so it is freed with LocalFree, and
// IGNORE_INSERTS keeps placeholders such as %1 literal. Trailing CR, LF and spaces are cut, so
// "Access is denied.\r\n" becomes "Access is denied.".
std::string FormatMessageText(DWORD flags, LPCVOID source, DWORD code) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       source, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // A length of 0 means the lookup failed, which gives an empty string.
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    while (!result.empty() &&
           (result.back() == '\r' || result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

}  // namespace

std::string SystemErrorText(DWORD code) {
    // Code 0 means no error, so no lookup is made.
    if (code == 0) return {};
    std::string text = FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    // The internet library's own errors are described by its module.
    if (text.empty() && inet::LoadedModule() != nullptr) {
        text = FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE, inet::LoadedModule(), code);
    }
    return text;
}

bool IsInternetConnected() {
    DWORD flags = 0;
    return inet::GetConnectedState(&flags, 0) != FALSE;
}

bool CheckInternetConnection(std::string* reason) {
    DWORD flags = 0;
    const bool connected = inet::GetConnectedState(&flags, 0) != FALSE;
    // The error is read right after the call, before any later call can replace it.
    const DWORD code = GetLastError();
    if (reason != nullptr) *reason = connected ? std::string() : SystemErrorText(code);
    return connected;
}

std::string GetLastServerResponse() {
    char buffer[kResponseBufferBytes] = {};
    DWORD length = sizeof buffer;
    DWORD error = 0;
    if (!inet::LastResponseInfo(&error, buffer, &length)) return {};
    // The length is clamped to the buffer, so a reported 1500 copies only 1024 bytes.
    return std::string(buffer, length < sizeof buffer ? length : sizeof buffer);
}

void PrimeUrl(const std::string& url, uint32_t waitMs) {
    inet::InternetHandle session(
        inet::OpenSession(kPrimeAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    bool expired = false;
    // A waitMs of 0 opens the URL with no bound; any other value limits the wait to that many
    // milliseconds.
    inet::InternetHandle request(waitMs == 0
                                     ? inet::OpenUrl(session.get(), url.c_str(), nullptr, 0, 0, 0)
                                     : OpenUrlWithin(waitMs, session.get(), url, {}, 0, &expired));
}

namespace {

bool QueryNumber(HINTERNET request, DWORD level, DWORD* value) {
    // With HTTP_QUERY_FLAG_NUMBER the library writes the header as a DWORD, so the size given is
    // that of the DWORD.
    DWORD bytes = sizeof *value;
    return inet::QueryInfo(request, level | HTTP_QUERY_FLAG_NUMBER, value, &bytes, nullptr) !=
           FALSE;
}

// Only NotSupported leads HTTP_GetFileSize to its fallback; NoLength ends the probe at -1.
enum class HeadAnswer { Length, NoLength, NotSupported };

// The time left of `deadlineMs` from `start`, 0 once it has passed.
DWORD LeftMs(DWORD start, uint32_t deadlineMs) {
    // The unsigned difference stays right across the wrap of GetTickCount: start 1000, now 1500,
    // deadline 2000 leaves 1500.
    const DWORD spent = GetTickCount() - start;
    return spent >= deadlineMs ? 0 : deadlineMs - spent;
}

// A HEAD request for `url`: the announced length of a 200 answer. The wait for
// the answer lasts at most `waitMs`.
HeadAnswer HeadContentLength(HINTERNET session, const std::string& url, DWORD waitMs,
                             int64_t* size) {
    const HttpAddress address = ParseHttpAddress(WithHttpScheme(url));
    // An address that does not parse gives NoLength, so no fallback is tried.
    if (!address.valid) return HeadAnswer::NoLength;
    inet::InternetHandle connection(inet::Connect(session, address.host.c_str(), address.port,
                                                  nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return HeadAnswer::NoLength;
    // RELOAD makes the server answer rather than a cache, and NO_CACHE_WRITE keeps the answer out
    // of the cache.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    if (address.secure) flags |= INTERNET_FLAG_SECURE;
    inet::InternetHandle request(inet::OpenRequest(connection.get(), "HEAD", address.object.c_str(),
                                                   nullptr, nullptr, nullptr, flags, 0));
    bool expired = false;
    if (!request || !SendRequestWithin(waitMs, request.get(), {}, &expired)) {
        return HeadAnswer::NoLength;
    }
    DWORD status = 0;
    if (!QueryNumber(request.get(), HTTP_QUERY_STATUS_CODE, &status)) return HeadAnswer::NoLength;
    // 405 and 501 are the server refusing the HEAD method, the only case worth asking again with a
    // GET.
    if (status == 405 || status == 501) return HeadAnswer::NotSupported;
    uint64_t length = 0;
    // Any other status, or a 200 without Content-Length, leaves `size` untouched at the caller's
    // -1.
    if (status != 200 || !QueryContentLength(request.get(), &length)) return HeadAnswer::NoLength;
    *size = static_cast<int64_t>(length);
    return HeadAnswer::Length;
}

}  // namespace

bool QueryContentLength(HINTERNET request, uint64_t* length) {
    char text[32] = {};
    // One byte is held back and the buffer is zeroed, so the text stays terminated; the 20 digits
    // of the largest 64-bit value fit.
    DWORD bytes = sizeof text - 1;
    return inet::QueryInfo(request, HTTP_QUERY_CONTENT_LENGTH, text, &bytes, nullptr) &&
           ParseContentLength(text, length);
}

int64_t HTTP_GetFileSize(const std::string& url, uint32_t deadlineMs) {
    // The clock starts before the session opens, so its setup counts against the deadline.
    const DWORD start = GetTickCount();
    int64_t size = -1;
    inet::InternetHandle session(
        inet::OpenSession(kPrimeAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    if (session &&
        HeadContentLength(session.get(), url, deadlineMs, &size) == HeadAnswer::NotSupported) {
        // The time left is taken again after priming, so HEAD, priming and the open share the one
        // deadline.
        DWORD left = LeftMs(start, deadlineMs);
        if (left > 0) PrimeUrl(url, left);
        left = LeftMs(start, deadlineMs);
        bool expired = false;
        inet::InternetHandle request(OpenUrlWithin(left, session.get(), url, {}, 0, &expired));
        uint64_t length = 0;
        if (request && QueryContentLength(request.get(), &length)) {
            size = static_cast<int64_t>(length);
        }
    }
    // The trace is written for every outcome, -1 included.
    TraceLine("HTTP_GetFileSize=" + std::to_string(size) + "  " + url);
    return size;
}

}  // namespace pd
