#include "simhost/win/forwarding_dispatch.h"

#include <atomic>
#include <utility>

namespace lumo::simhost::win {

namespace {

class ForwardingDispatch final : public IDispatch {
public:
    ForwardingDispatch(win32::ComPtr<IDispatch> inner, std::function<void()> onLastRelease)
        : inner_(std::move(inner)), onLastRelease_(std::move(onLastRelease)) {}
    ForwardingDispatch(const ForwardingDispatch&) = delete;
    ForwardingDispatch& operator=(const ForwardingDispatch&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --refs_;
        if (left == 0) {
            const std::function<void()> notify = std::move(onLastRelease_);
            delete this;
            if (notify) {
                try {
                    notify();
                } catch (...) {
                    // Nothing crosses the COM boundary.
                }
            }
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) noexcept override {
        return inner_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) noexcept override {
        return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT* argErr) noexcept override {
        return inner_->Invoke(id, iid, lcid, flags, params, result, excep, argErr);
    }

private:
    ~ForwardingDispatch() = default;

    std::atomic<ULONG> refs_{1};
    win32::ComPtr<IDispatch> inner_;
    std::function<void()> onLastRelease_;
};

}  // namespace

win32::ComPtr<IDispatch> MakeForwardingDispatch(win32::ComPtr<IDispatch> inner, std::function<void()> onLastRelease) {
    return win32::ComPtr<IDispatch>::Attach(new ForwardingDispatch(std::move(inner), std::move(onLastRelease)));
}

}  // namespace lumo::simhost::win
