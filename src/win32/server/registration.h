#pragma once
// Registration of the server: the class under its ProgID and CLSID and the type library,
// machine-wide (HKEY_LOCAL_MACHINE\Software\Classes, RegisterTypeLib) or for the current user
// only (HKEY_CURRENT_USER\Software\Classes, RegisterTypeLibForUser).
//
// Keys written, below the scope's Software\Classes:
//   Lumo.Lumtext                          (default) "Lumtext Object"
//   Lumo.Lumtext\CLSID                    (default) "{22D17661-...}"
//   CLSID\{22D17661-...}                  (default) "Lumtext Object"
//   CLSID\{22D17661-...}\InprocServer32   (default) full path of the DLL, ThreadingModel "Apartment"
//   CLSID\{22D17661-...}\ProgID           (default) "Lumo.Lumtext"
//   CLSID\{22D17661-...}\TypeLib          (default) "{23C6044A-...}"
//   CLSID\{22D17661-...}\Version          (default) "1.0"
// plus what the type library registration writes (TypeLib\{...} and Interface\{...}).
// Unregistering removes exactly these (the two trees above and the type library's keys).

#include <windows.h>

#include <string>

namespace lumo::win32 {

enum class RegistrationScope { Machine, User };

// DllInstall's command line: "user" (in any case) means the current user, anything else
// (including none) the machine.
RegistrationScope ScopeFromCommandLine(const wchar_t* commandLine) noexcept;

// Writes the keys and registers the type library embedded in `modulePath`. When a step fails,
// what was written is removed again and the failure returned.
[[nodiscard]] HRESULT RegisterServer(RegistrationScope scope, const std::wstring& modulePath) noexcept;

// Removes the registration of the scope. Keys that are not there are no failure.
[[nodiscard]] HRESULT UnregisterServer(RegistrationScope scope) noexcept;

}  // namespace lumo::win32
