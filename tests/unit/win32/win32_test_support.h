#pragma once
// Shared pieces of the Windows tests: a COM apartment per test, an in-memory Dispatch, COM
// objects that are not ours (so the adapters cannot unwrap them), and paths of built files.

#include <windows.h>
#include <oaidl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/text.h"

namespace lumo::win32::testing {

// The current thread in a single-threaded apartment for the test's lifetime.
class ComApartment {
public:
    ComApartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT result() const { return hr_; }

private:
    HRESULT hr_;
};

// A path the build gave us, with the separators Windows expects.
inline std::wstring BuiltFile(const char* path) {
    std::wstring out(path, path + std::char_traits<char>::length(path));
    for (auto& c : out) {
        if (c == L'/') c = L'\\';
    }
    return out;
}

inline std::u16string Fold(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

// An in-memory automation object: properties and methods by name (any case), every call
// logged as "get Name", "put Name" or "call Name".
class FakeObject : public host::Dispatch {
public:
    using Body = std::function<host::Variant(std::span<host::Arg>)>;

    FakeObject& Property(std::u16string name, host::Variant value) {
        properties_[Fold(name)] = std::move(value);
        return *this;
    }
    FakeObject& Method(std::u16string name, Body body) {
        methods_[Fold(name)] = std::move(body);
        return *this;
    }
    host::Variant Value(std::u16string_view name) const { return properties_.at(Fold(name)); }

    bool HasMember(std::u16string_view name) override {
        const auto key = Fold(name);
        return properties_.count(key) != 0 || methods_.count(key) != 0;
    }
    host::Variant Get(std::u16string_view name) override {
        log.push_back(u"get " + std::u16string(name));
        const auto it = properties_.find(Fold(name));
        if (it == properties_.end()) throw host::AutomationError(host::hr::kMemberNotFound, u"no property " + std::u16string(name));
        return it->second;
    }
    void Put(std::u16string_view name, const host::Variant& value) override {
        log.push_back(u"put " + std::u16string(name));
        const auto it = properties_.find(Fold(name));
        if (it == properties_.end()) throw host::AutomationError(host::hr::kMemberNotFound, u"no property " + std::u16string(name));
        it->second = value;
    }
    host::Variant CallMember(std::u16string_view name, std::span<host::Arg> args) override {
        log.push_back(u"call " + std::u16string(name));
        const auto it = methods_.find(Fold(name));
        if (it == methods_.end()) throw host::AutomationError(host::hr::kMemberNotFound, u"no method " + std::u16string(name));
        return it->second(args);
    }

    std::vector<std::u16string> log;

private:
    std::map<std::u16string, host::Variant> properties_;
    std::map<std::u16string, Body> methods_;
};

// Reference counting shared by the hand-written COM objects of the tests.
template <typename Interface>
class TestComObject : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    virtual ~TestComObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

// A COM object of another module, as far as the adapters can tell: it forwards IDispatch to
// an inner object and answers nothing else.
class ForeignDispatch final : public TestComObject<IDispatch> {
public:
    explicit ForeignDispatch(ComPtr<IDispatch> inner) : inner_(std::move(inner)) {}
    static ComPtr<IDispatch> Wrap(ComPtr<IDispatch> inner) { return ComPtr<IDispatch>::Attach(new ForeignDispatch(std::move(inner))); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) noexcept override { return inner_->GetTypeInfo(i, lcid, info); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) noexcept override {
        return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT* argErr) noexcept override {
        return inner_->Invoke(id, iid, lcid, flags, params, result, excep, argErr);
    }

private:
    ComPtr<IDispatch> inner_;
};

// One Invoke as a raw IDispatch saw it.
struct SeenInvoke {
    DISPID id = 0;
    WORD flags = 0;
    std::vector<VARTYPE> argTypes;  // in rgvarg order
    std::vector<DISPID> named;
};

// An IDispatch whose answers the test scripts: every name gets DISPID 1 + its position in
// `names`; Invoke records what it got and runs `onInvoke`.
class ScriptedDispatch final : public TestComObject<IDispatch> {
public:
    using OnInvoke = std::function<HRESULT(WORD flags, DISPPARAMS&, VARIANT*, EXCEPINFO*)>;

    ScriptedDispatch(std::vector<std::wstring> names, OnInvoke onInvoke) : names_(std::move(names)), onInvoke_(std::move(onInvoke)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept override { return DISP_E_BADINDEX; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) noexcept override {
        ++nameLookups;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (::CompareStringOrdinal(names[0], -1, names_[i].c_str(), -1, TRUE) == CSTR_EQUAL) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT*) noexcept override {
        SeenInvoke seen{id, flags, {}, {}};
        for (UINT i = 0; i < params->cArgs; ++i) seen.argTypes.push_back(V_VT(&params->rgvarg[i]));
        for (UINT i = 0; i < params->cNamedArgs; ++i) seen.named.push_back(params->rgdispidNamedArgs[i]);
        invokes.push_back(seen);
        return onInvoke_(flags, *params, result, excep);
    }

    int nameLookups = 0;
    std::vector<SeenInvoke> invokes;

private:
    std::vector<std::wstring> names_;
    OnInvoke onInvoke_;
};

// IDispatch calls by hand, as a script engine makes them.
inline DISPID IdOf(IDispatch& object, const wchar_t* name) {
    std::wstring text(name);
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << "name " << std::string(text.begin(), text.end());
    return id;
}

}  // namespace lumo::win32::testing
