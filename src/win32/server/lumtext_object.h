#pragma once
// The automation object Lumtext and its class factory.
//
// The object carries no state of its own: each method runs one command of the module state
// (server::Module) it is given and turns the outcome into an HRESULT. A failed command returns
// its code with error information (IErrorInfo: the command's message as description,
// "Lumo.Lumtext" as source, ILumtext as GUID); a command that ends normally returns S_OK.
// IDispatch is served from the type library: GetIDsOfNames and Invoke go through ILumtext's
// ITypeInfo, which calls the vtable methods, so the DISPIDs, names and argument coercion are
// exactly what the type library says.

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>

#include "server/module.h"
#include "win32/toolkit/com_ptr.h"

namespace lumo::win32 {

// Where objects find the module state: the DLL gives its one module, a test its own.
using ModuleAccess = std::function<server::Module&()>;

// The two views of ILumtext that the type library holds.
struct LumtextTypeInfo {
    ComPtr<ITypeInfo> dispatchView;   // what IDispatch::GetTypeInfo hands out
    ComPtr<ITypeInfo> interfaceView;  // the vtable interface, which ITypeInfo::Invoke calls through
    LumtextTypeInfo Clone() const { return {dispatchView.Clone(), interfaceView.Clone()}; }
};

// Loads the type library embedded in `modulePath` (resource TYPELIB 1) and finds ILumtext in it.
[[nodiscard]] HRESULT LoadLumtextTypeInfo(const std::wstring& modulePath, LumtextTypeInfo& out) noexcept;

// A new Lumtext object, asked for interface `iid`.
[[nodiscard]] HRESULT CreateLumtextObject(const ModuleAccess& module, const LumtextTypeInfo& typeInfo, REFIID iid, void** out) noexcept;

// The class factory: a new object for every CreateInstance, no aggregation; LockServer counts.
[[nodiscard]] HRESULT CreateLumtextClassFactory(ModuleAccess module, LumtextTypeInfo typeInfo, REFIID iid, void** out) noexcept;

// Sets this thread's error information as the object does for a failed command.
void SetLumtextErrorInfo(const std::u16string& description) noexcept;

}  // namespace lumo::win32
