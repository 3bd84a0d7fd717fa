// Owners of kernel handles: each closes its handle once, when it goes, is
// reset or closed, and never closes a failure value.
//
// The two differ in what they hold when empty, the value that the calls making
// their handles return on failure:
//   KernelHandle   null: OpenProcess, CreateProcess's handles, CreatePipe,
//                  CreateEvent, CreateMutex, OpenThread
//   FileHandle     INVALID_HANDLE_VALUE: CreateFile, CreateToolhelp32Snapshot
// Neither is for FindFirstFile's handles (FindClose), nor for the pseudo
// handles of the current process or thread. Header only and small: the stub
// is size-critical.
#pragma once

#include <windows.h>

namespace pd {

template <typename Empty>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool IsOpen() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // For a call that writes a new handle: the one held is closed first.
    HANDLE* Out() {
        Close();
        return &handle_;
    }
    // Gives the handle up without closing it.
    HANDLE Release() {
        const HANDLE handle = handle_;
        handle_ = Empty::Value();
        return handle;
    }
    void Reset(HANDLE handle) {
        if (IsOpen()) CloseHandle(handle_);
        handle_ = handle;
    }
    void Close() { Reset(Empty::Value()); }

private:
    HANDLE handle_ = Empty::Value();
};

struct NullHandleValue {
    static HANDLE Value() { return nullptr; }
};
struct InvalidHandleValue {
    static HANDLE Value() { return INVALID_HANDLE_VALUE; }
};

using KernelHandle = OwnedHandle<NullHandleValue>;
using FileHandle = OwnedHandle<InvalidHandleValue>;

}  // namespace pd
