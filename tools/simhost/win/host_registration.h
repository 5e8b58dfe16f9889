#pragma once
// simhost.exe --register / --unregister: the stand-in CAD program under the CAD program's ProgID,
// machine-wide (HKEY_LOCAL_MACHINE\Software\Classes; Wine does not read per-user classes), for
// test prefixes only. Nothing registers it by default.
//
// Keys written, below HKEY_LOCAL_MACHINE\Software\Classes:
//   BricscadApp.AcadApplication           (default) "Lumo simulated CAD host"
//   BricscadApp.AcadApplication\CLSID     (default) "{6C1862B5-...}"
//   CLSID\{6C1862B5-...}                  (default) "Lumo simulated CAD host"
//   CLSID\{6C1862B5-...}\ProgID           (default) "BricscadApp.AcadApplication"
//   CLSID\{6C1862B5-...}\LocalServer32    (default) the quoted path of simhost.exe
//
// --register-versioned writes the same for simhost as one version of the CAD program:
// "BricscadApp.AcadApplication.24" and its own class {3B0E8C1D-...}, and no version-independent
// ProgID. --unregister removes both.
//
// A ProgID that already names another class belongs to a real CAD program: registering then
// refuses and unregistering leaves it alone.

#include <windows.h>

#include <string>

#include "simhost/win/simhost_class.h"

namespace lumo::simhost::win {

struct RegistrationResult {
    HRESULT code = S_OK;
    std::wstring problem;  // what went wrong, for the user; empty on success
    bool ok() const { return SUCCEEDED(code); }
};

// Writes the keys with `exePath` as the local server. A failure removes what was written.
RegistrationResult RegisterSimHost(const std::wstring& exePath, const SimHostIdentity& identity = kSimHostIdentity) noexcept;

// Removes the keys of both identities; keys that are not there are no failure.
RegistrationResult UnregisterSimHost() noexcept;

}  // namespace lumo::simhost::win
