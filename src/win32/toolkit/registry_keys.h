#pragma once
// The two registry writes that class registrations make: a string value on a key that is
// created when missing, and a whole tree removed.

#include <windows.h>

#include <string>
#include <string_view>

namespace lumo::win32 {

// Creates `subkey` below `parent` (with any keys between) and sets its REG_SZ value `name`
// (null: the default value).
[[nodiscard]] LSTATUS SetKeyString(HKEY parent, const std::wstring& subkey, const wchar_t* name, std::wstring_view value);

// Removes `subkey` with everything below it. A key that is not there is no failure.
[[nodiscard]] LSTATUS DeleteKeyTree(HKEY parent, const std::wstring& subkey) noexcept;

}  // namespace lumo::win32
