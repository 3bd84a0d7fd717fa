#include "packlauncher/http/inet_http_binding_win.h"

#include "packlauncher/support/system_folder_win.h"

namespace pd::inet {

namespace {

using OpenSessionFn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using OpenUrlFn = OpenUrlProc;
using QueryInfoFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
using ReadFileFn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using CloseHandleFn = CloseHandleProc;
using GetConnectedStateFn = BOOL(WINAPI*)(LPDWORD, DWORD);
using LastResponseInfoFn = BOOL(WINAPI*)(LPDWORD, LPSTR, LPDWORD);
using SetOptionFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);
using ConnectFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD, DWORD,
                                     DWORD_PTR);
using OpenRequestFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                         DWORD_PTR);
using SendRequestFn = SendRequestProc;
using QueryDataAvailableFn = BOOL(WINAPI*)(HINTERNET, LPDWORD, DWORD, DWORD_PTR);

struct Binding {
    HMODULE module = nullptr;
    bool loadTried = false;
    FARPROC cached[12] = {};
    bool looked[12] = {};
};

Binding g_binding;

enum Entry {
    kOpen,
    kOpenUrl,
    kQueryInfo,
    kReadFile,
    kCloseHandle,
    kConnectedState,
    kLastResponseInfo,
    kSetOption,
    kConnect,
    kOpenRequest,
    kSendRequest,
    kQueryDataAvailable
};
constexpr const char* kEntryNames[] = {
    "InternetOpenA",       "InternetOpenUrlA",          "HttpQueryInfoA",
    "InternetReadFile",    "InternetCloseHandle",       "InternetGetConnectedState",
    "InternetGetLastResponseInfoA", "InternetSetOptionA", "InternetConnectA",
    "HttpOpenRequestA",    "HttpSendRequestA",          "InternetQueryDataAvailable"};
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == kQueryDataAvailable + 1);

// The entry point, looked up once; nullptr when the module or the name is missing.
template <typename Fn>
Fn Lookup(Entry entry) {
    if (!g_binding.loadTried) {
        g_binding.loadTried = true;
        g_binding.module = LoadSystemLibrary("WinINet.dll");
    }
    if (g_binding.module == nullptr) return nullptr;
    if (!g_binding.looked[entry]) {
        g_binding.looked[entry] = true;
        g_binding.cached[entry] = GetProcAddress(g_binding.module, kEntryNames[entry]);
    }
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(g_binding.cached[entry]));
}

}  // namespace

HINTERNET OpenSession(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass, DWORD flags) {
    auto fn = Lookup<OpenSessionFn>(kOpen);
    return fn ? fn(agent, accessType, proxy, bypass, flags) : nullptr;
}

HINTERNET OpenUrl(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                  DWORD_PTR context) {
    auto fn = Lookup<OpenUrlFn>(kOpenUrl);
    return fn ? fn(session, url, headers, headersLength, flags, context) : nullptr;
}

BOOL QueryInfo(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD index) {
    auto fn = Lookup<QueryInfoFn>(kQueryInfo);
    return fn ? fn(request, level, buffer, length, index) : FALSE;
}

BOOL ReadData(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read) {
    auto fn = Lookup<ReadFileFn>(kReadFile);
    if (fn == nullptr) {
        if (read != nullptr) *read = 0;
        return FALSE;
    }
    return fn(request, buffer, toRead, read);
}

BOOL QueryDataAvailable(HINTERNET request, LPDWORD available) {
    auto fn = Lookup<QueryDataAvailableFn>(kQueryDataAvailable);
    if (fn == nullptr) {
        if (available != nullptr) *available = 0;
        return FALSE;
    }
    return fn(request, available, 0, 0);
}

BOOL CloseInternetHandle(HINTERNET handle) {
    auto fn = Lookup<CloseHandleFn>(kCloseHandle);
    return fn ? fn(handle) : FALSE;
}

BOOL GetConnectedState(LPDWORD flags, DWORD reserved) {
    auto fn = Lookup<GetConnectedStateFn>(kConnectedState);
    return fn ? fn(flags, reserved) : FALSE;
}

BOOL LastResponseInfo(LPDWORD error, LPSTR buffer, LPDWORD length) {
    auto fn = Lookup<LastResponseInfoFn>(kLastResponseInfo);
    return fn ? fn(error, buffer, length) : FALSE;
}

BOOL SetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
    auto fn = Lookup<SetOptionFn>(kSetOption);
    return fn ? fn(handle, option, buffer, length) : FALSE;
}

HINTERNET Connect(HINTERNET session, LPCSTR host, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                  DWORD service, DWORD flags, DWORD_PTR context) {
    auto fn = Lookup<ConnectFn>(kConnect);
    return fn ? fn(session, host, port, user, password, service, flags, context) : nullptr;
}

HINTERNET OpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version,
                      LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
    auto fn = Lookup<OpenRequestFn>(kOpenRequest);
    return fn ? fn(connection, verb, object, version, referrer, acceptTypes, flags, context)
              : nullptr;
}

BOOL SendRequest(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                 DWORD optionalLength) {
    auto fn = Lookup<SendRequestFn>(kSendRequest);
    return fn ? fn(request, headers, headersLength, optional, optionalLength) : FALSE;
}

OpenUrlProc BoundOpenUrl() { return Lookup<OpenUrlFn>(kOpenUrl); }
SendRequestProc BoundSendRequest() { return Lookup<SendRequestFn>(kSendRequest); }
CloseHandleProc BoundCloseHandle() { return Lookup<CloseHandleFn>(kCloseHandle); }

HMODULE LoadedModule() { return g_binding.module; }

void ReleaseWinInet() {
    if (g_binding.module != nullptr) FreeLibrary(g_binding.module);
    g_binding = Binding{};
}

}  // namespace pd::inet
