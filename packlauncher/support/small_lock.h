// A plain exclusive lock for the stub's module state, usable with
// std::lock_guard. On Windows it is a slim reader/writer lock: std::mutex there
// would bring the whole POSIX threads layer into the stub for two small locks.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace pd {

#ifdef _WIN32
class SmallLock {
public:
    constexpr SmallLock() = default;
    SmallLock(const SmallLock&) = delete;
    SmallLock& operator=(const SmallLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
#else
using SmallLock = std::mutex;
#endif

}  // namespace pd
