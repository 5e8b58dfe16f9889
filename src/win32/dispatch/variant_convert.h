#pragma once
// host::Variant <-> VARIANT.
//
// Writing (ToComVariant) produces:
//   Empty -> VT_EMPTY, Missing -> VT_ERROR with DISP_E_PARAMNOTFOUND (an optional argument
//   left out), Bool -> VT_BOOL (VARIANT_TRUE / VARIANT_FALSE), I2 -> VT_I2, I4 -> VT_I4,
//   I8 -> VT_I8, R8 -> VT_R8, BStr -> VT_BSTR, Dispatch -> VT_DISPATCH (null stays null; a
//   Dispatch made by DispatchFromComObject gives back its COM object, any other is wrapped by
//   ComObjectFromDispatch), Array -> VT_ARRAY | element type, a safe array of the array's shape
//   (one dimension when it has none) with lower bounds 0 (elements R8, I2, I4, I8, BOOL, BSTR,
//   DISPATCH or VARIANT).
// Reading (FromComVariant) accepts all of these, also by reference (VT_BYREF, VT_BYREF |
// VT_VARIANT), safe arrays of any lower bounds and any number of dimensions, VT_NULL and any
// other VT_ERROR as Empty, VT_UNKNOWN that answers IDispatch, other integers (VT_UI1, VT_UI4,
// VT_UI8, VT_INT, ...) as I4 when they fit and R8 otherwise, and VT_R4, VT_CY, VT_DATE,
// VT_DECIMAL as R8.
// What cannot be converted throws AutomationError(DISP_E_TYPEMISMATCH); an allocation failure
// throws std::bad_alloc.

#include <windows.h>
#include <oaidl.h>

#include "host/variant.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

host::Variant FromComVariant(const VARIANT& value);
UniqueVariant ToComVariant(const host::Variant& value);

// VARTYPE of a safe array's elements for an array's element type; VT_EMPTY when there is none.
VARTYPE SafeArrayElementType(host::VarType element) noexcept;

}  // namespace lumo::win32
