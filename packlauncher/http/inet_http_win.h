// Module InetHTTP, Win32 half: the connection test, the announced size of a URL
// and the download with progress, through the internet library.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <string>

#include "packlauncher/http/download_limits.h"
#include "packlauncher/http/inet_http.h"
#include "packlauncher/http/zy_prog_bar.h"

namespace pd {

// The session agent names and read-write time-out of the stub's requests.
inline constexpr char kPrimeAgent[] = "HTTP_Connect_2";
inline constexpr char kDownloadAgent[] = "HTTP_Connect_3";
inline constexpr DWORD kInternetTimeoutMs = 180000;

// True when the system reports an internet connection.
bool IsInternetConnected();
// As IsInternetConnected; when not connected, `reason` receives the system's
// text of the last error (else it is emptied).
bool CheckInternetConnection(std::string* reason);
// The server's last response text, "" when there is none.
std::string GetLastServerResponse();

// Opens and closes the URL once in a session of its own (warms up proxies and
// caches); every result is ignored. With `waitMs` the wait for the answer's
// headers lasts at most that long.
void PrimeUrl(const std::string& url, uint32_t waitMs = 0);

// The length the server announces for `url` (64-bit: a package may pass 4
// GiB), or -1 when the URL cannot be opened or no length is sent. Asked with a
// HEAD request, so that no body comes over the line (opening the URL with a GET
// and closing it would, under some systems, read the whole body off the
// connection: a package of hundreds of megabytes on every probe). A server that
// refuses HEAD (405, 501) is asked the old way: the URL primed, opened and
// closed. The probe, fallback included, ends after `deadlineMs` (the deadline
// of a download of nothing by default): a server that never ends its headers
// gives -1.
int64_t HTTP_GetFileSize(const std::string& url, uint32_t deadlineMs = kDeadlineFloorMs);

// The length a response announces (Content-Length), read as text so that any
// length of 64 bits is read whole; false when there is none.
bool QueryContentLength(HINTERNET request, uint64_t* length);

// Downloads `url`. With a `target`, the bytes stream into a partial file
// target + "." + number, which replaces the target only when its size equals the
// announced size; without one, they go to `content`. Shows `window` when its
// handle is above 10. The body is read in large pieces but handled in chunks of
// DownloadChunkSize bytes: before each chunk the waiting window messages are
// handled, after it `bar` (may be null) gets one text report, and the download
// stops after the chunk during which GetAbortRequested() or the bar's abort flag
// became set (the partial file then holds the reported chunks). With a `user`, the request goes to
// the URL's host on port 80 with that user and `password`. Returns the error text,
// "" on success (a short transfer is no error: the caller checks the file).
//
// `options` bound the download: a body longer than its limit is refused (an
// in-memory body never grows past it), an announced length outside the limits
// is refused before the body is read, and after the deadline the request is
// closed and the download fails. With a `resumeFile` the bytes go there and
// stay after a failure, with a record of the answer beside them; the next
// download of the same file asks only for the rest (Range and If-Range) and
// takes only a 206 answer that continues it exactly, else it starts from zero.
// The body is never decoded: it is the bytes the server sent. A bounded
// download (a byte limit or a deadline) is not primed with PrimeUrl, and under
// a deadline each read takes only what has arrived, each wait for more lasting
// at most the time left.
std::string HTTP_DownloadFile_Incremental(HWND window, const std::string& url,
                                          const std::string& target, const std::string& user,
                                          const std::string& password, TProgBar* bar,
                                          std::string* content,
                                          const DownloadOptions& options = {});

// The system's text for an error code (internet errors included), without the
// line break at its end; "" when there is none.
std::string SystemErrorText(DWORD code);

}  // namespace pd
