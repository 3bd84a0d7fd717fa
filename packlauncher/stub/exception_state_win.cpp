// The exceptions' bookkeeping (which are caught, how many are in flight) for a
// program of one thread. The runtime's own keeps it per thread in emulated
// thread-local storage, which brings the whole POSIX threads layer into the
// stub; the stub runs its code on one thread, so one record serves. The layout
// is the C++ ABI's __cxa_eh_globals.
namespace {

struct ExceptionGlobals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

ExceptionGlobals g_exceptionGlobals{};

}  // namespace

extern "C" ExceptionGlobals* __cxa_get_globals() noexcept { return &g_exceptionGlobals; }
extern "C" ExceptionGlobals* __cxa_get_globals_fast() noexcept { return &g_exceptionGlobals; }
