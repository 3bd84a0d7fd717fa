#include "packlauncher/http/bounded_call_win.h"

#include <algorithm>
#include <string>

#include "packlauncher/http/inet_http_binding_win.h"
#include "packlauncher/process/wait_win.h"

namespace pd {

namespace {

enum : LONG { kRunning, kDone, kAbandoned };

// A wait that fails (it should not) is retried after this pause.
constexpr DWORD kRetryMs = 10;
// The longest wait between two looks at the window messages.
constexpr DWORD kPumpSliceMs = 50;

// One header-phase call, InternetOpenUrlA (with `open`) or HttpSendRequestA
// (with `send`), and what it returned. It lives on the heap, owned by
// reference count: by the caller, and by the worker while it runs. It holds
// copies of the call's arguments (an abandoned call outlives its caller's
// strings) and the entry points, bound before the worker starts.
//
// On the worker the call touches nothing but this block and the handle the
// call produced: no trace lines, no statics (the stub's function-local
// statics are built without locks), no globals.
struct HeaderCall {
    inet::OpenUrlProc open = nullptr;
    inet::SendRequestProc send = nullptr;
    inet::CloseHandleProc close = nullptr;
    HINTERNET handle = nullptr;  // the session (open) or the request (send)
    std::string url;
    std::string headers;
    DWORD flags = 0;
    HMODULE keepLoaded = nullptr;  // the worker's own hold on the module

    HINTERNET request = nullptr;  // what `open` produced
    BOOL sent = FALSE;
    DWORD error = 0;

    // kRunning, then kDone (the worker's) or kAbandoned (the caller's): the
    // one word that decides the outcome, whatever the call returned.
    volatile LONG state = kRunning;
    volatile LONG references = 1;

    void Call() {
        const char* extra = headers.empty() ? nullptr : headers.c_str();
        const DWORD extraLength = static_cast<DWORD>(headers.size());
        if (open != nullptr) {
            request = open(handle, url.c_str(), extra, extraLength, flags, 0);
        } else {
            sent = send(handle, extra, extraLength, nullptr, 0);
        }
        error = GetLastError();
    }
    void Release() {
        if (InterlockedDecrement(&references) == 0) delete this;
    }
};

DWORD WINAPI Worker(void* parameter) {
    HeaderCall* call = static_cast<HeaderCall*>(parameter);
    const HMODULE keepLoaded = call->keepLoaded;
    call->Call();
    // Abandoned: nobody takes the request, and the caller has closed its
    // handles (a request produced after that is closed here).
    if (InterlockedCompareExchange(&call->state, kDone, kRunning) == kAbandoned &&
        call->request != nullptr) {
        call->close(call->request);
    }
    call->Release();
    if (keepLoaded != nullptr) FreeLibraryAndExitThread(keepLoaded, 0);
    return 0;
}

// Runs `call` on a worker thread and waits for it at most `waitMs`, handling
// the window messages as they arrive. True when the call finished: its
// results may be read and the caller releases it. False when the time ran out
// first: the call is abandoned, the caller's reference is dropped (the call
// must not be touched again) and the caller closes the handles the call uses,
// which ends the call on Windows.
bool RunBounded(DWORD waitMs, HeaderCall* call) {
    // The worker's reference, and its own hold on the module whose code it
    // runs (the stub frees its hold when its message loop ends, which an
    // abandoned call may outlast).
    call->references = 2;
    const HMODULE module = inet::LoadedModule();
    if (module != nullptr) {
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(module),
                           &call->keepLoaded);
    }
    HANDLE thread = CreateThread(nullptr, 0, &Worker, call, 0, nullptr);
    if (thread == nullptr) {
        // No thread: the call runs here, as it always did, bounded only by
        // the internet library's idle time-out.
        call->references = 1;
        if (call->keepLoaded != nullptr) FreeLibrary(call->keepLoaded);
        call->Call();
        return true;
    }
    const DWORD start = GetTickCount();
    bool finished = true;
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = spent >= waitMs ? 0 : waitMs - spent;
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &thread, FALSE, std::min(left, kPumpSliceMs), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;  // the worker has ended: the call is done
        if (left > 0) {
            if (woke != WAIT_OBJECT_0 + 1 && woke != WAIT_TIMEOUT) Sleep(kRetryMs);
            // A WM_QUIT that the pump puts back would wake the next wait at
            // once, again and again: what is left counts as seen, and the
            // slice bounds how late anything that came meanwhile is handled.
            PumpMessages();
            GetQueueStatus(QS_ALLINPUT);
            continue;
        }
        // The time is up, unless the call has just finished.
        finished = InterlockedCompareExchange(&call->state, kAbandoned, kRunning) == kDone;
        break;
    }
    CloseHandle(thread);
    if (!finished) call->Release();
    return finished;
}

}  // namespace

HINTERNET OpenUrlWithin(DWORD waitMs, HINTERNET session, const std::string& url,
                        const std::string& headers, DWORD flags, bool* expired) {
    *expired = waitMs == 0;
    // Every entry point the worker calls is bound here, on the stub's thread.
    const inet::OpenUrlProc open = inet::BoundOpenUrl();
    const inet::CloseHandleProc close = inet::BoundCloseHandle();
    if (*expired || open == nullptr || close == nullptr) return nullptr;
    auto* call = new HeaderCall;
    call->open = open;
    call->close = close;
    call->handle = session;
    call->url = url;
    call->headers = headers;
    call->flags = flags;
    *expired = !RunBounded(waitMs, call);
    if (*expired) return nullptr;
    const HINTERNET request = call->request;
    const DWORD error = call->error;
    call->Release();
    SetLastError(error);
    return request;
}

BOOL SendRequestWithin(DWORD waitMs, HINTERNET request, const std::string& headers, bool* expired) {
    *expired = waitMs == 0;
    const inet::SendRequestProc send = inet::BoundSendRequest();
    if (*expired || send == nullptr) return FALSE;
    auto* call = new HeaderCall;
    call->send = send;
    call->handle = request;
    call->headers = headers;
    *expired = !RunBounded(waitMs, call);
    if (*expired) return FALSE;
    const BOOL sent = call->sent;
    const DWORD error = call->error;
    call->Release();
    SetLastError(error);
    return sent;
}

}  // namespace pd
