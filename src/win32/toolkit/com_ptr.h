#pragma once
// An owning COM interface pointer, after wil's com_ptr: Release on destruction, copies deleted
// (an extra reference is taken only by an explicit Clone), QueryInterface by explicit IID so
// the code needs no compiler-specific __uuidof.

#include <unknwn.h>

#include <cstddef>
#include <utility>

namespace lumo::win32 {

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : ptr_(other.detach()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) attach(other.detach());
        return *this;
    }
    template <typename U>
    ComPtr(ComPtr<U>&& other) noexcept : ptr_(other.detach()) {}

    // Takes over a reference the caller owns.
    static ComPtr Attach(T* ptr) noexcept {
        ComPtr out;
        out.ptr_ = ptr;
        return out;
    }
    // Adds a reference of its own.
    static ComPtr Copy(T* ptr) noexcept {
        if (ptr != nullptr) ptr->AddRef();
        return Attach(ptr);
    }
    ComPtr Clone() const noexcept { return Copy(ptr_); }

    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

    void reset() noexcept { attach(nullptr); }
    void attach(T* ptr) noexcept {
        T* old = std::exchange(ptr_, ptr);
        if (old != nullptr) old->Release();
    }
    [[nodiscard]] T* detach() noexcept { return std::exchange(ptr_, nullptr); }
    // For out parameters: releases the current pointer and hands out its address.
    T** put() noexcept {
        reset();
        return &ptr_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // QueryInterface for another interface of the same object.
    template <typename U>
    [[nodiscard]] HRESULT QueryTo(REFIID iid, ComPtr<U>& out) const noexcept {
        if (ptr_ == nullptr) return E_POINTER;
        return ptr_->QueryInterface(iid, out.put_void());
    }
    // QueryInterface into an out parameter of a COM method (null when the object says no).
    [[nodiscard]] HRESULT QueryTo(REFIID iid, void** out) const noexcept {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (ptr_ == nullptr) return E_POINTER;
        return ptr_->QueryInterface(iid, out);
    }
    // Hands a new reference to an out parameter of a COM method.
    [[nodiscard]] HRESULT CopyTo(T** out) const noexcept {
        if (out == nullptr) return E_POINTER;
        *out = Clone().detach();
        return S_OK;
    }

private:
    T* ptr_ = nullptr;
};

}  // namespace lumo::win32
