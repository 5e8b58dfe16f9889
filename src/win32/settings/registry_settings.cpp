#include "win32/settings/registry_settings.h"

#include <windows.h>

#include <vector>

#include "codec/utf8.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {

std::optional<std::wstring> Wide(std::string_view utf8) {
    const auto text = Utf8ToUtf16(utf8);
    if (!text) return std::nullopt;
    return ToWide(*text);
}

// The key of `path`, open for reading its values; empty when it is missing or cannot be read.
UniqueHkey OpenForReading(const std::optional<std::wstring>& key) {
    UniqueHkey out;
    if (!key || ::RegOpenKeyExW(HKEY_CURRENT_USER, key->c_str(), 0, KEY_QUERY_VALUE, out.put()) != ERROR_SUCCESS) out.reset();
    return out;
}

[[noreturn]] void ThrowWriteError(std::u16string_view what, LSTATUS status) {
    throw storage::SettingsWriteError(Utf16ToUtf8(std::u16string(what) + u": " + Win32ErrorText(static_cast<DWORD>(status))));
}

}  // namespace

RegistrySettings::RegistrySettings(std::u16string_view root) : root_(ToWide(root)) {}

std::optional<std::wstring> RegistrySettings::KeyOf(std::string_view path) const {
    auto wide = Wide(path);
    if (!wide) return std::nullopt;
    if (wide->empty()) return root_;
    return root_ + L"\\" + *wide;
}

std::optional<std::int32_t> RegistrySettings::ReadInteger(std::string_view path, std::string_view name) const {
    const UniqueHkey key = OpenForReading(KeyOf(path));
    const auto valueName = Wide(name);
    if (!key || !valueName) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExW(key.get(), valueName->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::u16string> RegistrySettings::ReadString(std::string_view path, std::string_view name) const {
    const UniqueHkey key = OpenForReading(KeyOf(path));
    const auto valueName = Wide(name);
    if (!key || !valueName) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (::RegQueryValueExW(key.get(), valueName->c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        return std::nullopt;
    }
    // Another program may change the value between the two calls: asked again while it grows.
    std::vector<wchar_t> data;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = ::RegQueryValueExW(key.get(), valueName->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // The text ends at its terminating null, which a program that wrote the value may have left out.
    std::wstring_view text(data.data(), size / sizeof(wchar_t));
    text = text.substr(0, text.find(L'\0'));
    return FromWide(text);
}

void RegistrySettings::Write(std::string_view path, const std::vector<storage::SettingValue>& values) {
    const auto keyName = KeyOf(path);
    const std::u16string where = u"HKEY_CURRENT_USER\\" + FromWide(keyName.value_or(root_ + L"\\?"));
    if (!keyName) throw storage::SettingsWriteError("the settings' path is not UTF-8: " + Utf16ToUtf8(where));
    UniqueHkey key;
    const LSTATUS created =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, keyName->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (created != ERROR_SUCCESS) ThrowWriteError(u"Cannot write the settings in " + where, created);
    for (const auto& v : values) {
        const auto name = Wide(v.name);
        if (!name) throw storage::SettingsWriteError("a setting's name is not UTF-8, in " + Utf16ToUtf8(where));
        LSTATUS status = ERROR_SUCCESS;
        if (const auto* number = std::get_if<std::int32_t>(&v.value)) {
            const auto dword = static_cast<DWORD>(*number);
            status = ::RegSetValueExW(key.get(), name->c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
        } else {
            const std::wstring text = ToWide(std::get<std::u16string>(v.value));
            const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));  // with its terminating null
            status = ::RegSetValueExW(key.get(), name->c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
        }
        if (status != ERROR_SUCCESS) ThrowWriteError(u"Cannot write " + FromWide(*name) + u" in " + where, status);
    }
}

}  // namespace lumo::win32
