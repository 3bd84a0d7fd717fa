/*
 * Binds WinINet at run time instead of linking it: the library is loaded on first use, and each of
 * six entry points is resolved once and cached in a single global Binding. Each wrapper resolves
 * its entry through Lookup and, when the module or the name is absent, returns nullptr or FALSE
 * instead of calling. LoadedModule exposes the handle so error text can be read from the module.
 * ReleaseWinInet frees the library and clears every cached entry, so the next wrapper call loads
 * it again.
 */
#include "packlauncher/agent/inet_http_binding_win.h"

namespace pd::inet {

namespace {

using OpenSessionFn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using OpenUrlFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using QueryInfoFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
using ReadFileFn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using CloseHandleFn = BOOL(WINAPI*)(HINTERNET);
using GetConnectedStateFn = BOOL(WINAPI*)(LPDWORD, DWORD);

// cached and looked are indexed by an Entry value; a set looked flag with a null cached slot
// records a name the module lacks, so that name is not searched for again.
struct Binding {
    HMODULE module = nullptr;
    bool loadTried = false;
    FARPROC cached[6] = {};
    bool looked[6] = {};
};

Binding g_binding;

enum Entry { kOpen, kOpenUrl, kQueryInfo, kReadFile, kCloseHandle, kConnectedState };
// The order must match Entry, since Lookup indexes this array by it.
constexpr const char* kEntryNames[] = {"InternetOpenA",       "InternetOpenUrlA",
                                       "HttpQueryInfoA",      "InternetReadFile",
                                       "InternetCloseHandle", "InternetGetConnectedState"};

// The entry point, looked up once; nullptr when the module or the name is missing.
template <typename Fn>
Fn Lookup(Entry entry) {
    // loadTried keeps a failed load from being retried on every call until ReleaseWinInet resets
    // it.
    if (!g_binding.loadTried) {
        g_binding.loadTried = true;
        g_binding.module = LoadLibraryA("WinINet.dll");
    }
    if (g_binding.module == nullptr) return nullptr;
    if (!g_binding.looked[entry]) {
        g_binding.looked[entry] = true;
        g_binding.cached[entry] = GetProcAddress(g_binding.module, kEntryNames[entry]);
    }
    // The cast goes through void* to turn the generic FARPROC into the typed function pointer.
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
        // Reports zero bytes read, so a caller looping on the count sees nothing arrive.
        if (read != nullptr) *read = 0;
        return FALSE;
    }
    return fn(request, buffer, toRead, read);
}

BOOL CloseInternetHandle(HINTERNET handle) {
    auto fn = Lookup<CloseHandleFn>(kCloseHandle);
    return fn ? fn(handle) : FALSE;
}

BOOL GetConnectedState(LPDWORD flags, DWORD reserved) {
    auto fn = Lookup<GetConnectedStateFn>(kConnectedState);
    return fn ? fn(flags, reserved) : FALSE;
}

HMODULE LoadedModule() { return g_binding.module; }

void ReleaseWinInet() {
    if (g_binding.module != nullptr) FreeLibrary(g_binding.module);
    // Resetting to a default Binding clears the module, loadTried and every looked flag together.
    g_binding = Binding{};
}

}  // namespace pd::inet
