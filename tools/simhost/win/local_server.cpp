#include "simhost/win/local_server.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "simhost/drawing_json.h"
#include "simhost/win/forwarding_dispatch.h"
#include "simhost/win/simhost_class.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/toolkit/com_ptr.h"

namespace lumo::simhost::win {

namespace {

using namespace std::chrono_literals;

constexpr auto kWaitForClient = 30s;
constexpr auto kLongestLife = 10min;

// Hands out the host's application object once; later requests get the same object.
class HostFactory final : public IClassFactory {
public:
    explicit HostFactory(host::DispatchPtr app) : app_(std::move(app)) {}
    HostFactory(const HostFactory&) = delete;
    HostFactory& operator=(const HostFactory&) = delete;
    virtual ~HostFactory() = default;

    bool served() const { return served_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the stack of RunLocalServer; COM's references do not own it.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return --refs_; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        try {
            if (!object_) {
                // The end of the client's last reference ends the server.
                object_ = MakeForwardingDispatch(win32::ComObjectFromDispatch(app_), [] { ::PostQuitMessage(0); });
                served_ = true;
                const HRESULT hr = object_->QueryInterface(iid, out);
                object_.reset();  // from now on only the client holds it
                return hr;
            }
            return CO_E_SERVER_STOPPING;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) noexcept override { return S_OK; }

private:
    std::atomic<ULONG> refs_{0};
    host::DispatchPtr app_;
    win32::ComPtr<IDispatch> object_;
    bool served_ = false;
};

class ClassRegistration {
public:
    ClassRegistration() = default;
    ~ClassRegistration() {
        if (registered_) static_cast<void>(::CoRevokeClassObject(cookie_));
    }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
    [[nodiscard]] HRESULT Register(IUnknown* factory) {
        const HRESULT hr = ::CoRegisterClassObject(kSimHostClsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie_);
        registered_ = SUCCEEDED(hr);
        return hr;
    }

private:
    DWORD cookie_ = 0;
    bool registered_ = false;
};

}  // namespace

Drawing TimingDrawing() {
    return DrawingFromJson(Json::parse(R"({"entities": [{"type": "text", "name": "t1", "handle": "2A", "text": "abc"}]})"));
}

int RunLocalServer() {
    SimHost host(TimingDrawing());
    HostFactory factory(host.Application());
    {
        ClassRegistration registration;
        if (const HRESULT hr = registration.Register(&factory); FAILED(hr)) {
            std::fprintf(stderr, "simhost: cannot register the class object (0x%08lX)\n", static_cast<unsigned long>(hr));
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 500, nullptr);
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
                const auto age = std::chrono::steady_clock::now() - start;
                if ((!factory.served() && age > kWaitForClient) || age > kLongestLife) break;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (timer != 0) ::KillTimer(nullptr, timer);
    }
    return 0;
}

}  // namespace lumo::simhost::win
