#pragma once
// The IUnknown half of our COM classes: reference counting, and a QueryInterface that asks the
// class only which pointer answers an IID.
//
//     class Factory final : public ComObject<Factory, IClassFactory> {
//     public:
//         void* Find(REFIID iid) noexcept {   // the pointer for iid, or null
//             return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
//         }
//         ...
//     };
//
// The object is created with one reference and deletes itself when the last goes.

#include <windows.h>
#include <unknwn.h>

#include <atomic>

namespace lumo::win32 {

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        *out = static_cast<Derived*>(this)->Find(iid);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --refs_;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    ~ComObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

}  // namespace lumo::win32
