#pragma once
// simhost's type library (simhost_types.idl, embedded in simhost.exe as TYPELIB 1), published
// for the host objects as the CAD program publishes its own: each simulated object's
// IDispatch::GetTypeInfo gives the interface of its kind (IAcadUtility for the utility object,
// IAcadText for a text ...), and its Invoke refuses a reference of the wrong type at a typed
// out parameter, as a type library's Invoke does (see win32/dispatch/dispatch_adapters.h).

namespace lumo::simhost::win {

// Loads the library from simhost.exe and publishes it for every host object wrapped afterwards.
// False, with nothing published, when the library cannot be loaded.
bool PublishSimHostTypes();

}  // namespace lumo::simhost::win
