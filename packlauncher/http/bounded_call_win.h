// The calls that wait for a response's headers, bounded in time. Such a call
// blocks until the headers have ended, and a server that sends them one byte
// at a time never trips the internet library's idle time-out. So the call runs
// on a worker thread while the stub's thread waits for it, handling its window
// messages, until the call returns or the time is up. Then the call is
// abandoned: its caller closes the handles it owns (on Windows that ends the
// blocked call; under Wine it does not, and the worker lives on until the
// server hangs up) and goes on; the worker, when its call returns, closes
// whatever handle the call produced and ends.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

namespace pd {

// InternetOpenUrlA (the headers may be empty) and HttpSendRequestA (no body),
// given at most `waitMs` to read the response's headers (0: expired at once), the
// window messages handled meanwhile. When the time runs out first, `expired`
// is set and nullptr / FALSE returned: the caller then closes `session` /
// `request` and reports its deadline. Otherwise the result is the call's, with
// its last error.
HINTERNET OpenUrlWithin(DWORD waitMs, HINTERNET session, const std::string& url,
                        const std::string& headers, DWORD flags, bool* expired);
BOOL SendRequestWithin(DWORD waitMs, HINTERNET request, const std::string& headers, bool* expired);

}  // namespace pd
