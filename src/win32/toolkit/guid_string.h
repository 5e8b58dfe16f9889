#pragma once
// GUIDs as the registry and COM spell them.

#include <windows.h>

#include <string>

namespace lumo::win32 {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as the registry spells GUIDs.
std::wstring GuidString(const GUID& guid);

}  // namespace lumo::win32
