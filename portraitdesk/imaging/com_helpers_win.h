// Small RAII holders for COM: an interface pointer and the calling thread's
// apartment.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace pd {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For functions that hand out a new reference.
    T** Put() {
        Reset();
        return &p_;
    }
    void Reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// Joins the single-threaded apartment for the lifetime of the object. A thread
// already in another apartment keeps it; COM is usable either way.
class ComApartment {
public:
    ComApartment() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        mustUninitialize_ = SUCCEEDED(hr);
        usable_ = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (mustUninitialize_) CoUninitialize();
    }
    bool Usable() const { return usable_; }

private:
    bool mustUninitialize_ = false;
    bool usable_ = false;
};

}  // namespace pd
