#pragma once
// Owners for Win32 and automation resources, after wil's unique_any: one template, one alias per
// kind of resource, copies deleted, moves transfer ownership. The closing function is part of
// the type, so an owner cannot be closed the wrong way, and so is the value that means "none"
// (zero for most kinds; INVALID_HANDLE_VALUE for a file's handle, which is why a file owner is
// UniqueFile and never UniqueAny<HANDLE, &::CloseHandle>).

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace lumo::win32 {

// The "none" value of most kinds of resource: zero.
struct ZeroIsInvalid {
    template <typename T>
    static T Value() noexcept {
        return T{};
    }
};

// The "none" value of the handles CreateFile and its kin return.
struct InvalidHandleValueIsInvalid {
    template <typename T>
    static T Value() noexcept {
        return INVALID_HANDLE_VALUE;
    }
};

template <typename T, auto Close, typename Invalid = ZeroIsInvalid>
class UniqueAny {
public:
    UniqueAny() noexcept = default;
    explicit UniqueAny(T value) noexcept : value_(value) {}
    ~UniqueAny() { reset(); }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != None(); }
    // Closes the current value (if any) and takes `value`.
    void reset(T value = None()) noexcept {
        const T old = std::exchange(value_, value);
        if (old != None()) static_cast<void>(Close(old));
    }
    [[nodiscard]] T release() noexcept { return std::exchange(value_, None()); }
    // For out parameters: closes the current value and hands out its address.
    T* put() noexcept {
        reset();
        return &value_;
    }

private:
    static T None() noexcept { return Invalid::template Value<T>(); }

    T value_ = None();
};

using UniqueBstr = UniqueAny<BSTR, &::SysFreeString>;
using UniqueHkey = UniqueAny<HKEY, &::RegCloseKey>;
using UniqueHmodule = UniqueAny<HMODULE, &::FreeLibrary>;
// A file (or another kernel object CreateFile opens): INVALID_HANDLE_VALUE is its "none".
using UniqueFile = UniqueAny<HANDLE, &::CloseHandle, InvalidHandleValueIsInvalid>;
using UniqueSafeArray = UniqueAny<SAFEARRAY*, &::SafeArrayDestroy>;
// Text the system allocated for us (FormatMessage with FORMAT_MESSAGE_ALLOCATE_BUFFER).
using UniqueLocalString = UniqueAny<wchar_t*, &::LocalFree>;

// A VARIANT that is cleared (VariantClear) when it goes out of scope. Standard layout, one
// VARIANT and nothing else.
class UniqueVariant {
public:
    UniqueVariant() noexcept { ::VariantInit(&value_); }
    // Takes ownership of what `value` holds; `value` is left empty.
    explicit UniqueVariant(VARIANT& value) noexcept : value_(value) { ::VariantInit(&value); }
    ~UniqueVariant() { static_cast<void>(::VariantClear(&value_)); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    UniqueVariant(UniqueVariant&& other) noexcept : value_(other.value_) { ::VariantInit(&other.value_); }
    UniqueVariant& operator=(UniqueVariant&& other) noexcept {
        if (this != &other) {
            static_cast<void>(::VariantClear(&value_));
            value_ = other.value_;
            ::VariantInit(&other.value_);
        }
        return *this;
    }

    const VARIANT& get() const noexcept { return value_; }
    VARIANT& get() noexcept { return value_; }
    // Clears the value and hands out its address, for out parameters.
    VARIANT* put() noexcept {
        static_cast<void>(::VariantClear(&value_));
        return &value_;
    }
    // Gives up ownership: the caller clears the returned VARIANT.
    [[nodiscard]] VARIANT release() noexcept {
        VARIANT out = value_;
        ::VariantInit(&value_);
        return out;
    }

private:
    VARIANT value_;
};

// Keeps a safe array's data locked (SafeArrayAccessData) for the lifetime of the object.
class SafeArrayData {
public:
    SafeArrayData() = default;
    SafeArrayData(const SafeArrayData&) = delete;
    SafeArrayData& operator=(const SafeArrayData&) = delete;
    ~SafeArrayData() {
        if (array_ != nullptr) static_cast<void>(::SafeArrayUnaccessData(array_));
    }
    [[nodiscard]] HRESULT Access(SAFEARRAY* array) noexcept {
        void* data = nullptr;
        const HRESULT hr = ::SafeArrayAccessData(array, &data);
        if (SUCCEEDED(hr)) {
            array_ = array;
            data_ = data;
        }
        return hr;
    }
    template <typename T>
    T* as() const noexcept {
        return static_cast<T*>(data_);
    }

private:
    SAFEARRAY* array_ = nullptr;
    void* data_ = nullptr;
};

}  // namespace lumo::win32
