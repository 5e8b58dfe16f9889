#pragma once
// The module (DLL or program) whose code is running here, found from an address inside it, so
// the same code works linked into lumo.dll and into a test program.

#include <windows.h>

#include <string>

namespace lumo::win32 {

HMODULE OwnModule() noexcept;
// Keeps OwnModule() loaded until the process ends, whoever frees it; false when the system refuses.
bool PinOwnModule() noexcept;
// The full path of OwnModule(); empty when the system cannot give it.
std::wstring OwnModulePath();
// The full path of any module.
std::wstring ModulePath(HMODULE module);

}  // namespace lumo::win32
