#include "win32/toolkit/registry_keys.h"

#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

LSTATUS SetKeyString(HKEY parent, const std::wstring& subkey, const wchar_t* name, std::wstring_view value) {
    UniqueHkey key;
    const LSTATUS status = ::RegCreateKeyExW(parent, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) return status;
    const std::wstring text(value);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

LSTATUS DeleteKeyTree(HKEY parent, const std::wstring& subkey) noexcept {
    const LSTATUS status = ::RegDeleteTreeW(parent, subkey.c_str());
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace lumo::win32
