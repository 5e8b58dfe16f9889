#include "win32/server/lumtext_object.h"

#include <new>
#include <utility>

#include "win32/server/lumtext_interface.h"
#include "win32/toolkit/com_boundary.h"
#include "win32/toolkit/com_object.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/server_lifetime.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/type_data.h"

namespace lumo::win32 {

namespace {

class LumtextObject final : public ComObject<LumtextObject, ILumtext, ISupportErrorInfo> {
public:
    LumtextObject(ModuleAccess module, LumtextTypeInfo typeInfo) : module_(std::move(module)), typeInfo_(std::move(typeInfo)) {}

    void* Find(REFIID iid) noexcept {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIidILumtext)) {
            return static_cast<ILumtext*>(this);
        }
        return IsEqualIID(iid, IID_ISupportErrorInfo) ? static_cast<ISupportErrorInfo*>(this) : nullptr;
    }

    // IDispatch, from the type library
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) noexcept override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return typeInfo_.dispatchView.CopyTo(info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
        if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        return ::DispGetIDsOfNames(typeInfo_.interfaceView.get(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT* argErr) noexcept override {
        if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        // The type library's Invoke calls our vtable methods; a failed HRESULT comes back as
        // DISP_E_EXCEPTION with the EXCEPINFO filled from the error information we set.
        return typeInfo_.interfaceView->Invoke(static_cast<ILumtext*>(this), id, flags, params, result, excep, argErr);
    }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) noexcept override {
        return IsEqualIID(iid, kIidILumtext) ? S_OK : S_FALSE;
    }

    // ILumtext
    HRESULT STDMETHODCALLTYPE Newtext(BSTR ent) noexcept override {
        return Run([&] { return module_().Newtext(FromBstr(ent)); });
    }
    HRESULT STDMETHODCALLTYPE Edit() noexcept override {
        return Run([&] { return module_().Edit(); });
    }
    HRESULT STDMETHODCALLTYPE Mtext() noexcept override {
        return Run([&] { return module_().Mtext(); });
    }
    HRESULT STDMETHODCALLTYPE Replace() noexcept override {
        return Run([&] { return module_().Replace(); });
    }

private:
    friend ComObject;  // deletes it
    ~LumtextObject() = default;

    // Runs one command of the module. A failed command, or what escaped the module's own
    // boundary, returns its code with error information for the caller.
    template <typename Command>
    static HRESULT Run(Command&& command) noexcept {
        return CatchReturn([&] { return Finish(command()); }, [](const CaughtError& error) noexcept { return Fail(error.code, error.message); });
    }

    static HRESULT Finish(const server::CommandResult& result) noexcept {
        if (result.ok()) {
            static_cast<void>(::SetErrorInfo(0, nullptr));  // no stale error for this call
            return S_OK;
        }
        return Fail(static_cast<HRESULT>(result.code), result.description);
    }

    static HRESULT Fail(HRESULT code, const std::u16string& description) noexcept {
        SetLumtextErrorInfo(description);
        return code;
    }

    LiveObjectToken token_;
    ModuleAccess module_;
    LumtextTypeInfo typeInfo_;
};

class LumtextClassFactory final : public ComObject<LumtextClassFactory, IClassFactory> {
public:
    LumtextClassFactory(ModuleAccess module, LumtextTypeInfo typeInfo) : module_(std::move(module)), typeInfo_(std::move(typeInfo)) {}

    void* Find(REFIID iid) noexcept {
        return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return CreateLumtextObject(module_, typeInfo_, iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override {
        win32::LockServer(lock != FALSE);
        return S_OK;
    }

private:
    friend ComObject;  // deletes it
    ~LumtextClassFactory() = default;

    LiveObjectToken token_;
    ModuleAccess module_;
    LumtextTypeInfo typeInfo_;
};

}  // namespace

HRESULT LoadLumtextTypeInfo(const std::wstring& modulePath, LumtextTypeInfo& out) noexcept {
    ComPtr<ITypeLib> library;
    LUMO_RETURN_IF_FAILED(::LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.put()));
    ComPtr<ITypeInfo> dispatchView;
    LUMO_RETURN_IF_FAILED(library->GetTypeInfoOfGuid(kIidILumtext, dispatchView.put()));
    // For a dual interface the library answers with its dispatch view; the vtable interface is
    // the view's "implemented type" -1.
    bool dual = false;
    {
        UniqueTypeAttr attr;
        LUMO_RETURN_IF_FAILED(dispatchView->GetTypeAttr(attr.put(dispatchView.get())));
        dual = attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL) != 0;
    }
    ComPtr<ITypeInfo> interfaceView = dispatchView.Clone();
    if (dual) {
        HREFTYPE href = 0;
        LUMO_RETURN_IF_FAILED(dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &href));
        LUMO_RETURN_IF_FAILED(dispatchView->GetRefTypeInfo(href, interfaceView.put()));
    }
    out.dispatchView = std::move(dispatchView);
    out.interfaceView = std::move(interfaceView);
    return S_OK;
}

HRESULT CreateLumtextObject(const ModuleAccess& module, const LumtextTypeInfo& typeInfo, REFIID iid, void** out) noexcept {
    return CatchReturn([&] {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!typeInfo.interfaceView || !typeInfo.dispatchView) return E_UNEXPECTED;
        return ComPtr<ILumtext>::Attach(new LumtextObject(module, typeInfo.Clone())).QueryTo(iid, out);
    });
}

HRESULT CreateLumtextClassFactory(ModuleAccess module, LumtextTypeInfo typeInfo, REFIID iid, void** out) noexcept {
    return CatchReturn([&] {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        return ComPtr<IClassFactory>::Attach(new LumtextClassFactory(std::move(module), std::move(typeInfo))).QueryTo(iid, out);
    });
}

void SetLumtextErrorInfo(const std::u16string& description) noexcept {
    try {
        ComPtr<ICreateErrorInfo> create;
        if (FAILED(::CreateErrorInfo(create.put())) || !create) return;
        std::wstring text = ToWide(description);
        std::wstring source(kProgId);
        GUID guid = kIidILumtext;
        create->SetDescription(text.data());
        create->SetSource(source.data());
        create->SetGUID(guid);
        ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.QueryTo(IID_IErrorInfo, info))) static_cast<void>(::SetErrorInfo(0, info.get()));
    } catch (...) {
        // Without memory for the texts the caller still gets the HRESULT.
    }
}

}  // namespace lumo::win32
