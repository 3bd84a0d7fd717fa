/*
 * Windows side of the HTTP helpers, built on the late-bound WinINet wrappers: it turns error codes
 * into text, checks whether the machine is online, fetches the last server response and reads a
 * URL's Content-Length. Error text comes from the system table first and from the loaded WinINet
 * module as a fallback. HTTP_GetFileSize first opens and drops the URL once through PrimeUrl, then
 * opens it again to query the size, and traces the outcome.
 */
#include "packlauncher/agent/inet_http_win.h"

#include <wininet.h>

#include "packlauncher/agent/inet_http_binding_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr DWORD kResponseBufferBytes = 1024;

std::string FormatMessageText(DWORD flags, LPCVOID source, DWORD code) {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and writes its
    // pointer through &text, which LocalFree then releases.
    const DWORD length =
        FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       source, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    // System messages end in CR/LF; those and any trailing spaces are trimmed.
    while (!result.empty() &&
           (result.back() == '\r' || result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

}  // namespace

std::string SystemErrorText(DWORD code) {
    // Code 0 means no error and gives empty text.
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
    // Read immediately, before any other call can overwrite the thread's last error.
    const DWORD code = GetLastError();
    if (reason != nullptr) *reason = connected ? std::string() : SystemErrorText(code);
    return connected;
}

std::string GetLastServerResponse() {
    char buffer[kResponseBufferBytes] = {};
    DWORD length = sizeof buffer;
    DWORD error = 0;
    if (!inet::LastResponseInfo(&error, buffer, &length)) return {};
    // Clamped to the buffer, so a reported length beyond it cannot read past the end.
    return std::string(buffer, length < sizeof buffer ? length : sizeof buffer);
}

void PrimeUrl(const std::string& url) {
    // Opens a session and the URL, then lets both handles go at the end of scope; nothing is read.
    inet::InternetHandle session(
        inet::OpenSession(kPrimeAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    inet::InternetHandle request(inet::OpenUrl(session.get(), url.c_str(), nullptr, 0, 0, 0));
}

int32_t HTTP_GetFileSize(const std::string& url) {
    PrimeUrl(url);
    // Stays -1 when the session, the request or the Content-Length query fails, so a missing
    // header reads as an unknown size.
    int32_t size = -1;
    inet::InternetHandle session(
        inet::OpenSession(kPrimeAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    if (session) {
        inet::InternetHandle request(inet::OpenUrl(session.get(), url.c_str(), nullptr, 0, 0, 0));
        DWORD length = 0;
        DWORD bytes = sizeof length;
        if (request &&
            inet::QueryInfo(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                            &length, &bytes, nullptr)) {
            size = static_cast<int32_t>(length);
        }
    }
    TraceLine("HTTP_GetFileSize=" + std::to_string(size) + "  " + url);
    return size;
}

}  // namespace pd
