/*
 * Converts between host::Variant and the platform's VARIANT in both directions, recursing through
 * references, safe arrays and arrays of VARIANTs. Reading unwraps by-reference values first, hands
 * safe arrays to FromSafeArray, and widens integer kinds it does not keep through FromOtherNumber.
 * Writing fills a UniqueVariant, with arrays built by ToSafeArray, FillSafeArray and NewSafeArray.
 * Objects on both sides pass through the dispatch adapters, so COM objects and Dispatch objects
 * are wrapped or unwrapped there. Failures reach callers only as
 * AutomationError(DISP_E_TYPEMISMATCH) or std::bad_alloc.
 */
#include "win32/dispatch/variant_convert.h"

#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/toolkit/text.h"

namespace lumo::win32 {

namespace {

using host::VarType;
using host::Variant;
using host::VariantArray;

// Every conversion failure in this file leaves through here, so all of them carry
// DISP_E_TYPEMISMATCH and a message starting "Type mismatch: ".
[[noreturn]] void Mismatch(const std::u16string& what) {
    throw host::AutomationError(DISP_E_TYPEMISMATCH, u"Type mismatch: " + what);
}

// The platform's conversions leave their source alone; some headers declare it non-const.
VARIANT* Source(const VARIANT& value) { return const_cast<VARIANT*>(&value); }

// Only E_OUTOFMEMORY becomes std::bad_alloc. Callers check this before FAILED, so that an
// allocation failure is not reported as a type mismatch.
void CheckAllocation(HRESULT hr) {
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
}

// Four hex digits fit every 16-bit VARTYPE, so VT_ARRAY | VT_UI1 gives "VARTYPE 0x2011".
std::u16string VarTypeName(VARTYPE vt) {
    char text[16];
    const auto length = std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(vt));
    return u"VARTYPE " + std::u16string(text, text + length);
}

// A null IUnknown gives a null Dispatch rather than an error. An object that does not answer
// IDispatch cannot be called late-bound, so it is a mismatch.
host::DispatchPtr DispatchFromUnknown(IUnknown* unknown) {
    if (unknown == nullptr) return nullptr;
    ComPtr<IDispatch> object;
    if (FAILED(unknown->QueryInterface(IID_IDispatch, object.put_void()))) Mismatch(u"object without IDispatch");
    return DispatchFromComObject(std::move(object));
}

// Keeps all 64 bits when the Variant already holds an int64. Any other kind goes through AsInt, so
// an I8 array can also be filled from I4 or I2 items.
std::int64_t AsInt64(const Variant& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v.raw())) return *i;
    return v.AsInt();
}

// Integers of the kinds we do not keep: I4 when the value fits, R8 otherwise.
Variant FromOtherNumber(const VARIANT& value, bool integral) {
    // Integral kinds try I4 first, and a failure there only falls through to R8. VT_UI1 200
    // becomes I4 200, while VT_UI4 4000000000 does not fit, fails the I4 change and becomes R8
    // 4e9.
    UniqueVariant converted;
    if (integral && SUCCEEDED(::VariantChangeType(converted.put(), Source(value), 0, VT_I4))) {
        return Variant(static_cast<std::int32_t>(V_I4(&converted.get())));
    }
    const HRESULT hr = ::VariantChangeType(converted.put(), Source(value), 0, VT_R8);
    CheckAllocation(hr);
    if (FAILED(hr)) Mismatch(VarTypeName(V_VT(&value)));
    return Variant(V_R8(&converted.get()));
}

// A null array reads as an empty one-dimensional array of Variant elements.
Variant FromSafeArray(VARTYPE element, SAFEARRAY* array) {
    if (array == nullptr) return Variant(VariantArray{VarType::Variant, {}, {}});
    const UINT dimensions = ::SafeArrayGetDim(array);
    std::vector<std::size_t> shape;
    std::size_t count = 1;
    for (UINT d = 1; d <= dimensions; ++d) {
        LONG lower = 0;
        LONG upper = -1;
        if (FAILED(::SafeArrayGetLBound(array, d, &lower)) || FAILED(::SafeArrayGetUBound(array, d, &upper))) {
            Mismatch(u"array without bounds");
        }
        // The extent is computed in long long so that wide LONG bounds cannot overflow. For bounds
        // 1..3 it is 3, and upper below lower gives an empty dimension.
        const auto extent = static_cast<std::size_t>(upper >= lower ? static_cast<long long>(upper) - lower + 1 : 0);
        shape.push_back(extent);
        count *= extent;
    }
    // A safe array with no dimensions holds no items, even though the product starts at 1.
    if (dimensions == 0) count = 0;
    // Bounds 5..7 give three items and no shape, so the lower bound is not kept. Two dimensions
    // 1..3 and 0..1 keep shape {3, 2} with count 6.
    if (dimensions <= 1) shape.clear();  // one dimension: the count of items says it
    SafeArrayData data;
    // An empty array is never accessed. The loops below then run zero times and never touch the
    // unaccessed data.
    if (count > 0) {
        const HRESULT hr = data.Access(array);
        CheckAllocation(hr);
        if (FAILED(hr)) Mismatch(u"array that cannot be read");
    }
    VariantArray out;
    out.shape = std::move(shape);
    out.items.reserve(count);
    // Items are read in the safe array's memory order. VARIANT elements convert recursively, and
    // object elements are wrapped through DispatchFromComObject.
    switch (element) {
        case VT_R8:
            out.element = VarType::R8;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(data.as<double>()[i]);
            break;
        case VT_I2:
            out.element = VarType::I2;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(static_cast<std::int16_t>(data.as<SHORT>()[i]));
            break;
        case VT_I4:
            out.element = VarType::I4;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(static_cast<std::int32_t>(data.as<LONG>()[i]));
            break;
        case VT_I8:
            out.element = VarType::I8;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(static_cast<std::int64_t>(data.as<LONGLONG>()[i]));
            break;
        case VT_BOOL:
            out.element = VarType::Bool;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(data.as<VARIANT_BOOL>()[i] != VARIANT_FALSE);
            break;
        case VT_BSTR:
            out.element = VarType::BStr;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(FromBstr(data.as<BSTR>()[i]));
            break;
        case VT_DISPATCH:
            out.element = VarType::Dispatch;
            for (std::size_t i = 0; i < count; ++i) out.items.emplace_back(DispatchFromComObject(ComPtr<IDispatch>::Copy(data.as<IDispatch*>()[i])));
            break;
        case VT_VARIANT:
            out.element = VarType::Variant;
            for (std::size_t i = 0; i < count; ++i) out.items.push_back(FromComVariant(data.as<VARIANT>()[i]));
            break;
        default:
            Mismatch(u"array of " + VarTypeName(element));
    }
    return Variant(std::move(out));
}

// An empty safe array of the array's shape (one dimension of its items when it has none).
UniqueSafeArray NewSafeArray(VARTYPE vt, const VariantArray& array) {
    if (array.shape.empty()) return UniqueSafeArray(::SafeArrayCreateVector(vt, 0, static_cast<ULONG>(array.items.size())));
    std::size_t count = 1;
    std::vector<SAFEARRAYBOUND> bounds;
    for (const std::size_t extent : array.shape) {
        bounds.push_back(SAFEARRAYBOUND{static_cast<ULONG>(extent), 0});
        count *= extent;
    }
    if (count != array.items.size()) Mismatch(u"array whose shape does not hold its items");
    // A null result from creation is passed on, and FillSafeArray turns it into std::bad_alloc.
    return UniqueSafeArray(::SafeArrayCreate(vt, static_cast<UINT>(bounds.size()), bounds.data()));
}

template <typename T, typename Make>
UniqueSafeArray FillSafeArray(VARTYPE vt, const VariantArray& array, Make make) {
    UniqueSafeArray out = NewSafeArray(vt, array);
    if (!out) throw std::bad_alloc();
    // No items means nothing to write, so the array is not accessed.
    if (array.items.empty()) return out;
    SafeArrayData data;
    const HRESULT hr = data.Access(out.get());
    CheckAllocation(hr);
    if (FAILED(hr)) Mismatch(u"array that cannot be written");
    T* items = data.as<T>();
    // Each element is written in place: the array owns it at once, so an exception part-way
    // leaves nothing behind when the array is destroyed.
    for (std::size_t i = 0; i < array.items.size(); ++i) make(array.items[i], items[i]);
    return out;
}

// Element types match SafeArrayElementType case for case. Empty, Array and Missing have no
// safe-array element, so they end in a mismatch.
UniqueSafeArray ToSafeArray(const VariantArray& array) {
    switch (array.element) {
        case VarType::R8:
            return FillSafeArray<double>(VT_R8, array, [](const Variant& v, double& out) { out = v.AsDouble(); });
        case VarType::I2:
            return FillSafeArray<SHORT>(VT_I2, array, [](const Variant& v, SHORT& out) {
                const std::int32_t i = v.AsInt();
                // Values outside -32768..32767 throw rather than wrap, so 40000 is refused for an
                // I2 array.
                if (i < std::numeric_limits<SHORT>::min() || i > std::numeric_limits<SHORT>::max()) Mismatch(u"16-bit integer out of range");
                out = static_cast<SHORT>(i);
            });
        case VarType::I4:
            return FillSafeArray<LONG>(VT_I4, array, [](const Variant& v, LONG& out) { out = v.AsInt(); });
        case VarType::I8:
            return FillSafeArray<LONGLONG>(VT_I8, array, [](const Variant& v, LONGLONG& out) { out = AsInt64(v); });
        case VarType::Bool:
            return FillSafeArray<VARIANT_BOOL>(VT_BOOL, array, [](const Variant& v, VARIANT_BOOL& out) { out = v.AsBool() ? VARIANT_TRUE : VARIANT_FALSE; });
        case VarType::BStr:
            return FillSafeArray<BSTR>(VT_BSTR, array, [](const Variant& v, BSTR& out) { out = MakeBstr(v.AsString()).release(); });
        case VarType::Dispatch:
            return FillSafeArray<IDispatch*>(VT_DISPATCH, array, [](const Variant& v, IDispatch*& out) { out = ComObjectFromDispatch(v.AsDispatch()).detach(); });
        case VarType::Variant:
            return FillSafeArray<VARIANT>(VT_VARIANT, array, [](const Variant& v, VARIANT& out) { out = ToComVariant(v).release(); });
        case VarType::Empty:
        case VarType::Array:
        case VarType::Missing:
            break;
    }
    Mismatch(u"array element type");
}

}  // namespace

// Used when the array's VARTYPE is written, as VT_ARRAY combined with this value.
VARTYPE SafeArrayElementType(host::VarType element) noexcept {
    switch (element) {
        case VarType::R8: return VT_R8;
        case VarType::I2: return VT_I2;
        case VarType::I4: return VT_I4;
        case VarType::I8: return VT_I8;
        case VarType::Bool: return VT_BOOL;
        case VarType::BStr: return VT_BSTR;
        case VarType::Dispatch: return VT_DISPATCH;
        case VarType::Variant: return VT_VARIANT;
        case VarType::Empty:
        case VarType::Array:
        case VarType::Missing: break;
    }
    return VT_EMPTY;
}

// A VT_BYREF | VT_VARIANT with a null pointer reads as Empty. Other references are copied by value
// through VariantCopyInd, which also covers by-reference arrays, before the plain conversion.
Variant FromComVariant(const VARIANT& value) {
    const VARTYPE vt = V_VT(&value);
    if ((vt & VT_BYREF) != 0) {
        if (vt == (VT_BYREF | VT_VARIANT)) {
            if (V_VARIANTREF(&value) == nullptr) return Variant();
            return FromComVariant(*V_VARIANTREF(&value));
        }
        // A copy of the value the reference points to, then the plain conversion.
        UniqueVariant copy;
        const HRESULT hr = ::VariantCopyInd(copy.put(), Source(value));
        CheckAllocation(hr);
        if (FAILED(hr)) Mismatch(VarTypeName(vt));
        return FromComVariant(copy.get());
    }
    // The element type is the low part of vt, so VT_ARRAY | VT_R8 (0x2005) reads R8 elements.
    if ((vt & VT_ARRAY) != 0) return FromSafeArray(static_cast<VARTYPE>(vt & VT_TYPEMASK), V_ARRAY(&value));
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL: return Variant();
        // An optional argument left out; any other error code stands for no value.
        case VT_ERROR: return V_ERROR(&value) == DISP_E_PARAMNOTFOUND ? Variant::Missing() : Variant();
        case VT_I8: return Variant(static_cast<std::int64_t>(V_I8(&value)));
        case VT_BOOL: return Variant(V_BOOL(&value) != VARIANT_FALSE);
        // I2 and I4 keep their own widths, unlike the other integer kinds below, which are
        // widened.
        case VT_I2: return Variant(static_cast<std::int16_t>(V_I2(&value)));
        case VT_I4: return Variant(static_cast<std::int32_t>(V_I4(&value)));
        case VT_R8: return Variant(V_R8(&value));
        case VT_BSTR: return Variant(FromBstr(V_BSTR(&value)));
        case VT_DISPATCH: return Variant(DispatchFromComObject(ComPtr<IDispatch>::Copy(V_DISPATCH(&value))));
        case VT_UNKNOWN: return Variant(DispatchFromUnknown(V_UNKNOWN(&value)));
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
        case VT_INT:
        case VT_UINT: return FromOtherNumber(value, true);
        case VT_R4:
        case VT_CY:
        case VT_DATE:
        case VT_DECIMAL: return FromOtherNumber(value, false);
        // Anything not listed, such as VT_RECORD, is a mismatch.
        default: Mismatch(VarTypeName(vt));
    }
}

// The result starts as VT_EMPTY, which the Empty case leaves unchanged.
UniqueVariant ToComVariant(const Variant& value) {
    UniqueVariant out;
    VARIANT& v = out.get();
    switch (value.type()) {
        case VarType::Empty:
            break;
        case VarType::Bool:
            V_VT(&v) = VT_BOOL;
            V_BOOL(&v) = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VarType::I2:
            V_VT(&v) = VT_I2;
            V_I2(&v) = std::get<std::int16_t>(value.raw());
            break;
        case VarType::I4:
            V_VT(&v) = VT_I4;
            V_I4(&v) = std::get<std::int32_t>(value.raw());
            break;
        case VarType::I8:
            V_VT(&v) = VT_I8;
            V_I8(&v) = std::get<std::int64_t>(value.raw());
            break;
        case VarType::R8:
            V_VT(&v) = VT_R8;
            V_R8(&v) = std::get<double>(value.raw());
            break;
        case VarType::Missing:
            V_VT(&v) = VT_ERROR;
            V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
            break;
        case VarType::BStr:
            // The pointer is stored before the type is set. If the conversion throws, the VARIANT
            // is still VT_EMPTY and its destructor frees nothing foreign. The same order holds for
            // Dispatch and Array.
            V_BSTR(&v) = MakeBstr(std::get<std::u16string>(value.raw())).release();
            V_VT(&v) = VT_BSTR;
            break;
        case VarType::Dispatch:
            V_DISPATCH(&v) = ComObjectFromDispatch(value.AsDispatch()).detach();
            V_VT(&v) = VT_DISPATCH;
            break;
        case VarType::Array: {
            const VariantArray& array = value.AsArray();
            V_ARRAY(&v) = ToSafeArray(array).release();
            V_VT(&v) = static_cast<VARTYPE>(VT_ARRAY | SafeArrayElementType(array.element));
            break;
        }
        case VarType::Variant:
            // A lone value of kind Variant has no VARIANT form; the kind is only meaningful as an
            // array's element type.
            Mismatch(u"variant type");
    }
    return out;
}

}  // namespace lumo::win32
