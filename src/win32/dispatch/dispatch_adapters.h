#pragma once
// The two adapters between COM's IDispatch and our late-bound object model (host::Dispatch).
// Both live in the apartment of the thread that made them: they are plain apartment objects,
// not free-threaded, and carry no locks.
//
// (a) DispatchFromComObject: a COM object as a host::Dispatch. This is how the add-in reaches
//     the CAD host.
//     * Names are resolved with GetIDsOfNames (LOCALE_USER_DEFAULT) once per name and object;
//       HasMember is "GetIDsOfNames succeeds".
//     * Get   -> Invoke(DISPATCH_PROPERTYGET), no arguments.
//       Put   -> Invoke(DISPATCH_PROPERTYPUT), one argument named DISPID_PROPERTYPUT.
//       CallMember -> Invoke(DISPATCH_METHOD), arguments in reverse order as Invoke wants them;
//                     with arguments and DISP_E_MEMBERNOTFOUND, once more as
//                     DISPATCH_PROPERTYGET (an indexed property such as Item(i)).
//     * Out arguments (Arg::out) are passed by reference to a VARIANT the adapter owns, holding
//       the argument's value on entry, and read back after a successful call. The reference is
//       VT_BYREF | VT_VARIANT unless the object's own type information (IDispatch::GetTypeInfo)
//       declares the parameter as a typed pointer: then the reference has that type
//       (VT_BYREF | VT_DISPATCH for "[out] IAcadEntity**", VT_BYREF | VT_BSTR for "BSTR*", ...),
//       because the type-library implementation of Invoke rejects a VARIANT reference for a
//       typed one. When Invoke still refuses the reference of an out argument
//       (DISP_E_TYPEMISMATCH with that argument's index; with no index that names an argument,
//       the first out argument passed as a VARIANT reference is taken for it), the call is made
//       once more with the other form: a VARIANT reference for a typed one, VT_BYREF |
//       VT_DISPATCH (the typed out parameter hosts have, for the object a pick returns) for a
//       VARIANT one.
//     * An out argument the caller will not read (Arg::ignored) is passed the same way but not
//       converted back, whatever the callee put there.
//     * A failed call throws host::AutomationError: for DISP_E_EXCEPTION the EXCEPINFO's scode
//       and description (after pfnDeferredFillIn), otherwise the HRESULT with the platform's
//       text for it, each prefixed with the member's name when no description came back.
//     * Objects in results are wrapped the same way; an object that is our own
//       ComObjectFromDispatch wrapper (made by this module) is unwrapped instead.
//
// (b) ComObjectFromDispatch: a host::Dispatch as a COM IDispatch (IUnknown and IDispatch). This
//     is how the simulated host publishes its application object in the running object table.
//     * Type information: none (GetTypeInfoCount gives 0) unless the process publishes some
//       (PublishTypeInformation): then the ITypeInfo the source gives for the Dispatch, and
//       Invoke checks references as a type library's Invoke does: a by-reference argument at
//       a parameter declared as a pointer must have the declared type (VT_BYREF | VT_DISPATCH
//       at "[out] IDispatch**"), else DISP_E_TYPEMISMATCH with *puArgErr at it.
//     * GetIDsOfNames: a name the Dispatch answers (HasMember) gets a DISPID, 1, 2, 3 ... in
//       the order first asked, stable for the wrapper's lifetime and the same for every
//       spelling of the name (names compare without regard to case). Unknown names give
//       DISP_E_UNKNOWNNAME; extra names (named parameters) are not supported and give
//       DISP_E_UNKNOWNNAME with DISPID_UNKNOWN in their slots.
//     * Invoke (riid must be IID_NULL; named arguments only as DISPID_PROPERTYPUT):
//         DISPATCH_PROPERTYPUT / PROPERTYPUTREF, one argument     -> Put(name, value)
//         DISPATCH_PROPERTYGET alone, no arguments                -> Get(name)
//         DISPATCH_PROPERTYGET alone, with arguments              -> CallMember(name, args)
//         DISPATCH_METHOD | DISPATCH_PROPERTYGET, no arguments    -> Get(name); when that throws
//             AutomationError(DISP_E_MEMBERNOTFOUND) -> CallMember(name, {})  (how script
//             engines ask for "obj.Name" without knowing whether it is a property)
//         DISPATCH_METHOD otherwise                               -> CallMember(name, args)
//       A Dispatch that serves both kinds should therefore throw DISP_E_MEMBERNOTFOUND from Get
//       for a name that is a method.
//     * Arguments arrive in natural order. A VT_BYREF argument becomes an out argument
//       (Arg::out = true) holding the referenced value; after the call its value is written
//       back through the reference (into the VARIANT for VT_BYREF | VT_VARIANT, converted to the
//       referenced type otherwise).
//     * The result goes to pVarResult when the caller gave one. Objects in results and out
//       arguments are wrapped; a Dispatch made by DispatchFromComObject hands out its original
//       COM object instead of a wrapper of a wrapper.
//     * Errors: AutomationError -> DISP_E_EXCEPTION with EXCEPINFO{scode = its code (E_FAIL if
//       that is not a failure), bstrDescription = its message}; without an EXCEPINFO the code
//       itself is returned. Any other exception -> DISP_E_EXCEPTION with scode E_UNEXPECTED
//       (E_OUTOFMEMORY for an allocation failure). Nothing throws across the COM boundary.
//     * Unknown DISPIDs give DISP_E_MEMBERNOTFOUND, wrong argument shapes DISP_E_BADPARAMCOUNT,
//       DISP_E_PARAMNOTFOUND or DISP_E_NONAMEDARGS, values that do not convert
//       DISP_E_TYPEMISMATCH with *puArgErr set to the argument's index in rgvarg.
//     * The wrapper keeps the Dispatch alive (shared ownership) and counts as a live object
//       of the module for DllCanUnloadNow.

#include <windows.h>
#include <oaidl.h>

#include <functional>

#include "host/dispatch.h"
#include "win32/toolkit/com_ptr.h"

namespace lumo::win32 {

// (a) Null for a null object.
host::DispatchPtr DispatchFromComObject(ComPtr<IDispatch> object);

// (b) Null for a null Dispatch. Throws std::bad_alloc when the wrapper cannot be made.
ComPtr<IDispatch> ComObjectFromDispatch(host::DispatchPtr object);

// (b) The ITypeInfo describing an object, or null for none.
using TypeInfoSource = std::function<ComPtr<ITypeInfo>(const host::Dispatch&)>;
// Makes every ComObjectFromDispatch wrapper of this module made afterwards publish the type
// information `source` gives (one per process: the simulated host's type library).
void PublishTypeInformation(TypeInfoSource source);

// The COM object behind a Dispatch made by DispatchFromComObject (not AddRef'ed), or null.
IDispatch* ComObjectBehind(const host::Dispatch& object) noexcept;

}  // namespace lumo::win32
