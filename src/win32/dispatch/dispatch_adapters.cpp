#include "win32/dispatch/dispatch_adapters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/automation_error.h"
#include "win32/dispatch/variant_convert.h"
#include "win32/toolkit/com_boundary.h"
#include "win32/toolkit/com_object.h"
#include "win32/toolkit/excep_info.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/server_lifetime.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/type_data.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {

using host::Arg;
using host::Variant;

// How an adapter recognises its own wrappers. It has no proxy, so a wrapper reached through
// another apartment does not answer it and is simply wrapped again.
// {b51d4b47-24a0-4f6c-9a57-2667676eff18}
constexpr GUID kIidWrappedDispatch = {0xb51d4b47, 0x24a0, 0x4f6c, {0x9a, 0x57, 0x26, 0x67, 0x67, 0x6e, 0xff, 0x18}};

struct IWrappedDispatch : public IUnknown {
    // The wrapped Dispatch, when `owner` is the tag of the module that made the wrapper.
    virtual HRESULT STDMETHODCALLTYPE GetWrapped(const void* owner, host::DispatchPtr* out) = 0;
};

// One per module (the DLL, a test program, the simulated host) that links this code. A wrapper
// made by another module is treated as any foreign COM object, so no C++ object is handed from
// one module to another.
const char kModuleTag = 0;

// Names compare without regard to case; automation member names are ASCII.
std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

[[noreturn]] void Mismatch(std::u16string_view what) {
    throw host::AutomationError(DISP_E_TYPEMISMATCH, u"Type mismatch: " + std::u16string(what));
}

// The argument array of one Invoke, cleared afterwards (references are not followed).
class ArgVector {
public:
    explicit ArgVector(std::size_t count) : items_(count) {
        for (auto& v : items_) ::VariantInit(&v);
    }
    ArgVector(const ArgVector&) = delete;
    ArgVector& operator=(const ArgVector&) = delete;
    ~ArgVector() {
        for (auto& v : items_) static_cast<void>(::VariantClear(&v));
    }
    VARIANT& operator[](std::size_t i) { return items_[i]; }
    VARIANT* data() { return items_.empty() ? nullptr : items_.data(); }

private:
    std::vector<VARIANT> items_;
};

// ---- Typed references from the callee's type information ----

TYPEKIND ReferencedKind(ITypeInfo& owner, HREFTYPE href, WORD* flags) {
    ComPtr<ITypeInfo> target;
    if (FAILED(owner.GetRefTypeInfo(href, target.put())) || !target) return TKIND_MAX;
    UniqueTypeAttr attr;
    if (FAILED(target->GetTypeAttr(attr.put(target.get()))) || !attr) return TKIND_MAX;
    if (flags != nullptr) {
        *flags = attr->wTypeFlags;
        // IDispatch itself, as stdole2 describes it, is an interface without those flags.
        if (IsEqualGUID(attr->guid, IID_IDispatch)) *flags |= TYPEFLAG_FDISPATCHABLE;
    }
    return attr->typekind;
}

// The reference types we pass typed; anything else goes as a VARIANT reference.
VARTYPE TypedReference(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_BOOL:
        case VT_DISPATCH: return vt;
        default: return VT_VARIANT;
    }
}

// What a parameter declared as `desc` refers to.
VARTYPE ReferenceType(ITypeInfo& owner, const TYPEDESC& desc) {
    if ((desc.vt & VT_BYREF) != 0) return TypedReference(static_cast<VARTYPE>(desc.vt & ~VT_BYREF));
    if (desc.vt != VT_PTR || desc.lptdesc == nullptr) return VT_VARIANT;
    const TYPEDESC& target = *desc.lptdesc;
    if (target.vt == VT_PTR && target.lptdesc != nullptr && target.lptdesc->vt == VT_USERDEFINED) {
        // An interface pointer returned through a pointer, such as "[out] IAcadEntity**".
        WORD flags = 0;
        const TYPEKIND kind = ReferencedKind(owner, target.lptdesc->hreftype, &flags);
        const bool dispatchable = kind == TKIND_DISPATCH || (kind == TKIND_INTERFACE && (flags & (TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE)) != 0);
        return dispatchable ? VT_DISPATCH : VT_VARIANT;
    }
    // "[out] IDispatch**" written as a pointer to the pointer VT_DISPATCH already is.
    if (target.vt == VT_PTR && target.lptdesc != nullptr && target.lptdesc->vt == VT_DISPATCH) return VT_DISPATCH;
    if (target.vt == VT_USERDEFINED) return ReferencedKind(owner, target.hreftype, nullptr) == TKIND_ENUM ? VT_I4 : VT_VARIANT;
    return TypedReference(target.vt);
}

// What a method's parameter is passed as: the reference type of an out parameter (a pointer),
// or VT_VARIANT for a parameter passed by value.
struct DeclaredParameter {
    VARTYPE reference = VT_VARIANT;
    bool pointer = false;
};

// The parameters of method `name` as type information `info` declares them; empty when it does
// not describe the method.
std::vector<DeclaredParameter> DeclaredParameters(ITypeInfo& info, std::u16string_view name) {
    ComPtr<ITypeComp> comp;
    if (FAILED(info.GetTypeComp(comp.put())) || !comp) return {};

    // ITypeComp::Bind wants the name's hash as the library computes it.
    SYSKIND syskind = SYS_WIN64;
    LCID lcid = 0;
    ComPtr<ITypeLib> library;
    UINT index = 0;
    if (SUCCEEDED(info.GetContainingTypeLib(library.put(), &index)) && library) {
        UniqueLibAttr attr;
        if (SUCCEEDED(library->GetLibAttr(attr.put(library.get()))) && attr) {
            syskind = attr->syskind;
            lcid = attr->lcid;
        }
    }
    std::wstring wide = ToWide(name);
    const ULONG hash = ::LHashValOfNameSys(syskind, lcid, wide.c_str());
    ComPtr<ITypeInfo> bound;
    DESCKIND kind = DESCKIND_NONE;
    BINDPTR bind{};
    if (FAILED(comp->Bind(wide.data(), hash, INVOKE_FUNC, bound.put(), &kind, &bind))) return {};
    // What Bind lent is given back whatever it turns out to be.
    UniqueFuncDesc func;
    UniqueVarDesc var;
    ComPtr<ITypeComp> nested;
    switch (kind) {
        case DESCKIND_FUNCDESC: func.reset(bound.get(), bind.lpfuncdesc); break;
        case DESCKIND_VARDESC:
        case DESCKIND_IMPLICITAPPOBJ: var.reset(bound.get(), bind.lpvardesc); break;
        case DESCKIND_TYPECOMP: nested = ComPtr<ITypeComp>::Attach(bind.lptcomp); break;
        default: break;
    }
    if (!func || !bound) return {};
    std::vector<DeclaredParameter> parameters;
    try {
        for (SHORT i = 0; i < func->cParams; ++i) {
            const TYPEDESC& desc = func->lprgelemdescParam[i].tdesc;
            parameters.push_back(DeclaredParameter{ReferenceType(*bound.get(), desc), desc.vt == VT_PTR || (desc.vt & VT_BYREF) != 0});
        }
    } catch (const std::bad_alloc&) {
        return {};  // out arguments then go as VARIANT references
    }
    return parameters;
}

// The reference type of each parameter of method `name`, from the object's type information;
// empty when the object has none or does not describe the method.
std::vector<VARTYPE> ReadReferenceTypes(IDispatch& object, std::u16string_view name) {
    UINT count = 0;
    if (FAILED(object.GetTypeInfoCount(&count)) || count == 0) return {};
    ComPtr<ITypeInfo> info;
    if (FAILED(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return {};
    std::vector<VARTYPE> types;
    for (const auto& parameter : DeclaredParameters(*info.get(), name)) types.push_back(parameter.reference);
    return types;
}

// The type information ComObjectFromDispatch publishes, where the process has some.
TypeInfoSource& PublishedTypeInformation() {
    static TypeInfoSource source;
    return source;
}

// Makes `slot` a reference of type `vt` (VT_VARIANT: any) to `holder`, which gets `value`.
// Falls back to a VARIANT reference when the value does not convert to the type.
void MakeReference(const Variant& value, VARTYPE vt, UniqueVariant& holder, VARIANT& slot) {
    UniqueVariant given = ToComVariant(value);
    if (vt != VT_VARIANT) {
        VARIANT& h = *holder.put();
        bool ready = false;
        if (value.IsEmpty()) {
            // Nothing given: a zero of the type (a null object for VT_DISPATCH).
            std::memset(&h, 0, sizeof h);
            V_VT(&h) = vt;
            ready = true;
        } else {
            const HRESULT hr = ::VariantChangeType(&h, &given.get(), 0, vt);
            if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
            ready = SUCCEEDED(hr) && V_VT(&h) == vt;
        }
        if (ready) {
            switch (vt) {
                case VT_BSTR: V_BSTRREF(&slot) = &V_BSTR(&h); break;
                case VT_I2: V_I2REF(&slot) = &V_I2(&h); break;
                case VT_I4: V_I4REF(&slot) = &V_I4(&h); break;
                case VT_R8: V_R8REF(&slot) = &V_R8(&h); break;
                case VT_BOOL: V_BOOLREF(&slot) = &V_BOOL(&h); break;
                case VT_DISPATCH: V_DISPATCHREF(&slot) = &V_DISPATCH(&h); break;
                default: ready = false; break;
            }
        }
        if (ready) {
            V_VT(&slot) = static_cast<VARTYPE>(VT_BYREF | vt);
            return;
        }
    }
    holder = std::move(given);
    V_VT(&slot) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&slot) = &holder.get();
}

// ---- (a) A COM object as our Dispatch ----

class ComDispatch final : public host::Dispatch {
    struct Member {
        DISPID id = DISPID_UNKNOWN;
        bool referenceTypesRead = false;
        std::vector<VARTYPE> referenceTypes;
    };

public:
    explicit ComDispatch(ComPtr<IDispatch> object) : object_(std::move(object)) {}

    IDispatch* object() const noexcept { return object_.get(); }

    bool HasMember(std::u16string_view name) override {
        HRESULT hr = S_OK;
        return Lookup(name, hr) != nullptr;
    }

    Variant Get(std::u16string_view name) override {
        Member& member = Require(name);
        DISPPARAMS params{nullptr, nullptr, 0, 0};
        return Invoke(member, name, DISPATCH_PROPERTYGET, params, true);
    }

    void Put(std::u16string_view name, const Variant& value) override {
        Member& member = Require(name);
        ArgVector args(1);
        args[0] = ToComVariant(value).release();
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), &named, 1, 1};
        Invoke(member, name, DISPATCH_PROPERTYPUT, params, false);
    }

    Variant CallMember(std::u16string_view name, std::span<Arg> args) override {
        Member& member = Require(name);
        const bool anyOut = std::any_of(args.begin(), args.end(), [](const Arg& a) { return a.out; });
        if (anyOut && !member.referenceTypesRead) {
            member.referenceTypes = ReadReferenceTypes(*object_.get(), name);
            member.referenceTypesRead = true;
        }
        std::vector<VARTYPE> references(args.size(), VT_VARIANT);
        for (std::size_t i = 0; i < args.size() && i < member.referenceTypes.size(); ++i) references[i] = member.referenceTypes[i];
        try {
            return CallWithReferences(member, name, args, references);
        } catch (const RefusedReference& refused) {
            // A callee that checks the types of its parameters refused the reference made for
            // this out argument: its type information (or the lack of it) did not say what it
            // wants. Nothing ran, so one more call with the other form is safe: a VARIANT
            // reference for a typed one, an object reference (the typed out parameter hosts
            // have) for a VARIANT one.
            references[refused.index] = references[refused.index] == VT_VARIANT ? static_cast<VARTYPE>(VT_DISPATCH) : static_cast<VARTYPE>(VT_VARIANT);
            try {
                return CallWithReferences(member, name, args, references);
            } catch (const RefusedReference&) {
                throw refused.error;
            }
        }
    }

private:
    // Invoke refused the reference of out argument `index` (DISP_E_TYPEMISMATCH at its slot).
    struct RefusedReference {
        std::size_t index;
        host::AutomationError error;
    };

    // One call with out arguments passed as references of the types `references` gives.
    Variant CallWithReferences(Member& member, std::u16string_view name, std::span<Arg> args, std::span<const VARTYPE> references) {
        const std::size_t count = args.size();
        ArgVector slots(count);
        std::vector<UniqueVariant> holders(count);
        for (std::size_t i = 0; i < count; ++i) {
            VARIANT& slot = slots[count - 1 - i];  // Invoke takes the last argument first
            if (!args[i].out) {
                slot = ToComVariant(args[i].value).release();
                continue;
            }
            MakeReference(args[i].value, references[i], holders[i], slot);
        }
        DISPPARAMS params{slots.data(), nullptr, static_cast<UINT>(count), 0};
        UINT argErr = 0;
        Variant result;
        try {
            result = Invoke(member, name, DISPATCH_METHOD, params, true, count > 0 ? DISPATCH_PROPERTYGET : 0, &argErr);
        } catch (const host::AutomationError& e) {
            if (e.code() != DISP_E_TYPEMISMATCH) throw;
            if (argErr < count && args[count - 1 - argErr].out) throw RefusedReference{count - 1 - argErr, e};
            // Not every implementation says which argument it refused (Wine's type library
            // Invoke names none that fits): then the first out argument passed as a VARIANT
            // reference, where a host's typed out parameter (the object a pick returns) is.
            for (std::size_t i = 0; i < count; ++i) {
                if (args[i].out && references[i] == VT_VARIANT) throw RefusedReference{i, e};
            }
            throw;
        }
        // What the caller will not read is not converted: the callee may fill it with a shape of
        // its own.
        for (std::size_t i = 0; i < count; ++i) {
            if (args[i].out && !args[i].ignored) args[i].value = FromComVariant(holders[i].get());
        }
        return result;
    }

    Member* Lookup(std::u16string_view name, HRESULT& hr) {
        std::u16string key = FoldName(name);
        if (const auto it = members_.find(key); it != members_.end()) return &it->second;
        std::wstring wide = ToWide(name);
        LPOLESTR names[] = {wide.data()};
        DISPID id = DISPID_UNKNOWN;
        hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return nullptr;
        return &members_.emplace(std::move(key), Member{id, false, {}}).first->second;
    }

    Member& Require(std::u16string_view name) {
        HRESULT hr = S_OK;
        if (Member* member = Lookup(name, hr)) return *member;
        throw host::AutomationError(hr, u"Unknown name '" + std::u16string(name) + u"': " + HResultText(hr));
    }

    // `retryFlags`: how to call again when the object has no such member for `flags`. A type
    // library's Invoke matches the kind of call exactly, so a property with arguments (an
    // indexed property) answers only to DISPATCH_PROPERTYGET. Nothing ran when the first call
    // reported DISP_E_MEMBERNOTFOUND, so the second is safe; if it fails too, the first
    // failure is the one reported.
    // `refusedArg`, when given, receives the index (in rgvarg) of the argument Invoke refused.
    Variant Invoke(const Member& member, std::u16string_view name, WORD flags, DISPPARAMS& params, bool wantResult, WORD retryFlags = 0,
                   UINT* refusedArg = nullptr) {
        UniqueVariant result;
        ExcepInfo excep;
        UINT argErr = static_cast<UINT>(-1);
        HRESULT hr = object_->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, wantResult ? result.put() : nullptr, &excep.info,
                                     &argErr);
        if (hr == DISP_E_MEMBERNOTFOUND && retryFlags != 0) {
            ExcepInfo retryExcep;
            const HRESULT retry = object_->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, retryFlags, &params,
                                                  wantResult ? result.put() : nullptr, &retryExcep.info, &argErr);
            if (SUCCEEDED(retry)) hr = retry;
        }
        if (refusedArg != nullptr) *refusedArg = hr == DISP_E_TYPEMISMATCH ? argErr : static_cast<UINT>(-1);
        if (FAILED(hr)) ThrowInvokeFailure(hr, excep, name);
        return FromComVariant(result.get());
    }

    [[noreturn]] static void ThrowInvokeFailure(HRESULT hr, ExcepInfo& excep, std::u16string_view name) {
        if (hr == DISP_E_EXCEPTION) {
            if (excep.info.pfnDeferredFillIn != nullptr) {
                static_cast<void>(excep.info.pfnDeferredFillIn(&excep.info));
                excep.info.pfnDeferredFillIn = nullptr;
            }
            const HRESULT code = excep.info.scode != 0 ? excep.info.scode : DISP_E_EXCEPTION;
            std::u16string message = FromBstr(excep.info.bstrDescription);
            if (message.empty()) message = std::u16string(name) + u": " + HResultText(code);
            throw host::AutomationError(code, std::move(message));
        }
        throw host::AutomationError(hr, std::u16string(name) + u": " + HResultText(hr));
    }

    ComPtr<IDispatch> object_;
    std::unordered_map<std::u16string, Member> members_;  // by folded name
};

// ---- (b) Our Dispatch as a COM object ----

// Writes `value` through the reference argument `ref`, converting it to the referenced type.
void WriteThrough(VARIANT& ref, const Variant& value) {
    const auto vt = static_cast<VARTYPE>(V_VT(&ref) & ~VT_BYREF);
    UniqueVariant fresh = ToComVariant(value);
    if (vt == VT_VARIANT) {
        VARIANT* target = V_VARIANTREF(&ref);
        if (target == nullptr) return;
        const UniqueVariant old(*target);
        *target = fresh.release();
        return;
    }
    if (V_BYREF(&ref) == nullptr) return;
    UniqueVariant typed;
    if (vt == VT_DISPATCH && value.IsEmpty()) {
        V_VT(&typed.get()) = VT_DISPATCH;
        V_DISPATCH(&typed.get()) = nullptr;
    } else {
        const HRESULT hr = ::VariantChangeType(typed.put(), &fresh.get(), 0, vt);
        if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
        if (FAILED(hr) || V_VT(&typed.get()) != vt) Mismatch(u"out argument");
    }
    // The new value replaces the old one in the caller's storage; the old one is freed.
    VARIANT& v = typed.get();
    switch (vt) {
        case VT_BSTR: {
            const UniqueBstr old(std::exchange(*V_BSTRREF(&ref), V_BSTR(&v)));
            break;
        }
        case VT_DISPATCH: {
            const auto old = ComPtr<IDispatch>::Attach(std::exchange(*V_DISPATCHREF(&ref), V_DISPATCH(&v)));
            break;
        }
        case VT_I2: *V_I2REF(&ref) = V_I2(&v); break;
        case VT_I4: *V_I4REF(&ref) = V_I4(&v); break;
        case VT_R8: *V_R8REF(&ref) = V_R8(&v); break;
        case VT_BOOL: *V_BOOLREF(&ref) = V_BOOL(&v); break;
        default: {
            if ((vt & VT_ARRAY) == 0) Mismatch(u"out argument");
            const UniqueSafeArray old(std::exchange(*V_ARRAYREF(&ref), V_ARRAY(&v)));
            break;
        }
    }
    ::VariantInit(&v);  // what it held is the caller's now
}

// A failure that belongs to one argument: DISP_E_TYPEMISMATCH with its index, not an exception.
struct ArgumentMismatch {
    UINT index;
};

class DispatchObject final : public ComObject<DispatchObject, IDispatch, IWrappedDispatch> {
public:
    explicit DispatchObject(host::DispatchPtr object) : object_(std::move(object)) {}

    void* Find(REFIID iid) noexcept {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) return static_cast<IDispatch*>(this);
        return IsEqualIID(iid, kIidWrappedDispatch) ? static_cast<IWrappedDispatch*>(this) : nullptr;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        if (count == nullptr) return E_POINTER;
        return CatchReturn([&] {
            *count = TypeInfo() ? 1 : 0;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) noexcept override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        return CatchReturn([&] {
            if (index != 0 || !TypeInfo()) return DISP_E_BADINDEX;
            return typeInfo_.CopyTo(info);
        });
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
        return CatchReturn([&] {
            if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
            if (count == 0) return S_OK;
            if (names == nullptr || ids == nullptr || names[0] == nullptr) return E_POINTER;
            for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
            const std::u16string name = FromWide(names[0]);
            std::u16string key = FoldName(name);
            auto it = ids_.find(key);
            if (it == ids_.end()) {
                if (!object_->HasMember(name)) return DISP_E_UNKNOWNNAME;
                names_.push_back(name);
                try {
                    it = ids_.emplace(std::move(key), static_cast<DISPID>(names_.size())).first;
                } catch (...) {
                    names_.pop_back();
                    throw;
                }
            }
            ids[0] = it->second;
            return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                     UINT* argErr) noexcept override {
        const auto call = [&] {
            if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
            if (params == nullptr || (params->cArgs > 0 && params->rgvarg == nullptr)) return E_INVALIDARG;
            if (id < 1 || static_cast<std::size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
            // A copy: the call may ask for new names and so grow the table.
            const std::u16string name = names_[static_cast<std::size_t>(id) - 1];
            if (result != nullptr) ::VariantInit(result);
            try {
                return Dispatch(name, flags, *params, result);
            } catch (const ArgumentMismatch& mismatch) {
                if (argErr != nullptr) *argErr = mismatch.index;
                return DISP_E_TYPEMISMATCH;
            }
        };
        return CatchReturn(call, [excep](const CaughtError& error) noexcept { return ReportException(error, excep); });
    }

    // IWrappedDispatch
    HRESULT STDMETHODCALLTYPE GetWrapped(const void* owner, host::DispatchPtr* out) noexcept override {
        if (owner != &kModuleTag || out == nullptr) return E_NOINTERFACE;
        *out = object_;
        return S_OK;
    }

private:
    friend ComObject;  // deletes it
    ~DispatchObject() = default;

    // The type information published for this object, asked for once.
    const ComPtr<ITypeInfo>& TypeInfo() {
        if (!typeInfoAsked_) {
            if (const TypeInfoSource& source = PublishedTypeInformation()) typeInfo_ = source(*object_);
            typeInfoAsked_ = true;
        }
        return typeInfo_;
    }

    // As the type library's Invoke checks them: a reference passed for a typed out parameter
    // must be of its type (VT_BYREF | VT_DISPATCH for "[out] IDispatch**"), a VARIANT reference
    // for "[out] VARIANT*".
    void CheckReferences(const std::u16string& name, const DISPPARAMS& params) {
        const UINT count = params.cArgs;
        if (!TypeInfo()) return;
        bool anyReference = false;
        for (UINT slot = 0; slot < count; ++slot) anyReference = anyReference || (V_VT(&params.rgvarg[slot]) & VT_BYREF) != 0;
        if (!anyReference) return;
        const std::vector<DeclaredParameter> declared = DeclaredParameters(*typeInfo_.get(), name);
        for (UINT i = 0; i < count && i < declared.size(); ++i) {
            const UINT slot = count - 1 - i;
            const VARTYPE vt = V_VT(&params.rgvarg[slot]);
            if (!declared[i].pointer || (vt & VT_BYREF) == 0) continue;
            if (static_cast<VARTYPE>(vt & ~VT_BYREF) != declared[i].reference) throw ArgumentMismatch{slot};
        }
    }

    static Variant Argument(const VARIANT& value, UINT index) {
        try {
            return FromComVariant(value);
        } catch (const host::AutomationError& e) {
            if (e.code() == DISP_E_TYPEMISMATCH) throw ArgumentMismatch{index};
            throw;
        }
    }

    HRESULT Dispatch(const std::u16string& name, WORD flags, DISPPARAMS& params, VARIANT* result) {
        const UINT count = params.cArgs;
        if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
            if (count != 1) return DISP_E_BADPARAMCOUNT;
            if (params.cNamedArgs != 1 || params.rgdispidNamedArgs == nullptr || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
                return DISP_E_PARAMNOTFOUND;
            }
            object_->Put(name, Argument(params.rgvarg[0], 0));
            return S_OK;
        }
        if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
        const bool method = (flags & DISPATCH_METHOD) != 0;
        const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
        if (!method && !get) return E_INVALIDARG;

        CheckReferences(name, params);
        std::vector<Arg> args(count);
        for (UINT i = 0; i < count; ++i) {
            const UINT slot = count - 1 - i;  // rgvarg holds the last argument first
            args[i].out = (V_VT(&params.rgvarg[slot]) & VT_BYREF) != 0;
            args[i].value = Argument(params.rgvarg[slot], slot);
        }
        const Variant value = Call(name, method, get, args);
        UniqueVariant converted = result != nullptr ? ToComVariant(value) : UniqueVariant();
        for (UINT i = 0; i < count; ++i) {
            if (!args[i].out) continue;
            const UINT slot = count - 1 - i;
            try {
                WriteThrough(params.rgvarg[slot], args[i].value);
            } catch (const host::AutomationError& e) {
                if (e.code() == DISP_E_TYPEMISMATCH) throw ArgumentMismatch{slot};
                throw;
            }
        }
        if (result != nullptr) *result = converted.release();
        return S_OK;
    }

    Variant Call(const std::u16string& name, bool method, bool get, std::span<Arg> args) {
        if (get && args.empty()) {
            if (!method) return object_->Get(name);
            try {
                return object_->Get(name);
            } catch (const host::AutomationError& e) {
                if (e.code() != DISP_E_MEMBERNOTFOUND) throw;
            }
        }
        return object_->CallMember(name, args);
    }

    // An exception as Invoke reports it.
    static HRESULT ReportException(const CaughtError& error, EXCEPINFO* excep) noexcept {
        if (excep == nullptr) return error.code;
        *excep = EXCEPINFO{};
        excep->scode = error.code;
        excep->bstrDescription = AllocBstr(error.message);
        return DISP_E_EXCEPTION;
    }

    LiveObjectToken token_;
    host::DispatchPtr object_;
    ComPtr<ITypeInfo> typeInfo_;
    bool typeInfoAsked_ = false;
    std::vector<std::u16string> names_;                 // DISPID n is names_[n - 1]
    std::unordered_map<std::u16string, DISPID> ids_;  // by folded name
};

}  // namespace

host::DispatchPtr DispatchFromComObject(ComPtr<IDispatch> object) {
    if (!object) return nullptr;
    ComPtr<IWrappedDispatch> wrapper;
    if (SUCCEEDED(object.QueryTo(kIidWrappedDispatch, wrapper)) && wrapper) {
        host::DispatchPtr inner;
        if (SUCCEEDED(wrapper->GetWrapped(&kModuleTag, &inner)) && inner) return inner;
    }
    return std::make_shared<ComDispatch>(std::move(object));
}

ComPtr<IDispatch> ComObjectFromDispatch(host::DispatchPtr object) {
    if (!object) return nullptr;
    if (IDispatch* inner = ComObjectBehind(*object)) return ComPtr<IDispatch>::Copy(inner);
    return ComPtr<IDispatch>::Attach(new DispatchObject(std::move(object)));
}

void PublishTypeInformation(TypeInfoSource source) { PublishedTypeInformation() = std::move(source); }

IDispatch* ComObjectBehind(const host::Dispatch& object) noexcept {
    const auto* com = dynamic_cast<const ComDispatch*>(&object);
    return com != nullptr ? com->object() : nullptr;
}

}  // namespace lumo::win32
