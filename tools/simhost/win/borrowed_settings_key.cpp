#include "simhost/win/borrowed_settings_key.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <variant>

#include "codec/utf8.h"
#include "win32/settings/registry_settings.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::simhost::win {

namespace {

using win32::UniqueHkey;

std::string Narrow(std::wstring_view text) { return Utf16ToUtf8(win32::FromWide(text)); }
std::string Named(const std::wstring& key) { return "HKEY_CURRENT_USER\\" + Narrow(key); }

UniqueHkey Open(const std::wstring& key, REGSAM access) {
    UniqueHkey out;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, access, out.put()) != ERROR_SUCCESS) out.reset();
    return out;
}

struct KeyContents {
    std::vector<std::wstring> subkeys;
    std::vector<std::wstring> values;
};

KeyContents ContentsOf(HKEY key) {
    KeyContents out;
    DWORD longestSubkey = 0, longestValue = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestSubkey, nullptr, nullptr, &longestValue, nullptr, nullptr,
                           nullptr) != ERROR_SUCCESS) {
        return out;
    }
    std::vector<wchar_t> name(std::max(longestSubkey, longestValue) + 1);
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.subkeys.emplace_back(name.data(), length);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumValueW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.values.emplace_back(name.data(), length);
    }
    return out;
}

bool IsEmpty(const std::wstring& key) {
    const UniqueHkey open = Open(key, KEY_READ);
    if (!open) return false;
    const KeyContents contents = ContentsOf(open.get());
    return contents.subkeys.empty() && contents.values.empty();
}

// A value as the result shows it: REG_DWORD a number, REG_SZ a string (to its terminating
// null), any other kind named as such.
std::variant<std::int32_t, std::u16string> ValueOf(HKEY key, const std::wstring& name) {
    DWORD type = REG_NONE, size = 0;
    std::vector<BYTE> data;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        data.assign(size + sizeof(wchar_t), 0);
        size = static_cast<DWORD>(data.size());
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    }
    if (status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        return static_cast<std::int32_t>(value);
    }
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        std::u16string text(size / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
        return text.substr(0, text.find(u'\0'));
    }
    if (status != ERROR_SUCCESS) return u"(unreadable: " + win32::Win32ErrorText(static_cast<DWORD>(status)) + u")";
    return u"(registry type " + win32::FromWide(std::to_wstring(type)) + u")";
}

void ReadKey(HKEY key, const std::string& path, bool root, SettingsValues& out) {
    const KeyContents contents = ContentsOf(key);
    if (!root) out[path];  // a window's key, even with no values
    for (const auto& name : contents.values) {
        if (root && name == BorrowedSettingsKey::kMarkerName) continue;
        out[path][Narrow(name)] = ValueOf(key, name);
    }
    for (const auto& name : contents.subkeys) {
        UniqueHkey subkey;
        if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, subkey.put()) != ERROR_SUCCESS) continue;
        ReadKey(subkey.get(), root ? Narrow(name) : path + "\\" + Narrow(name), false, out);
    }
}

}  // namespace

BorrowedSettingsKey::BorrowedSettingsKey(const SettingsValues& settings, std::u16string_view root) : root_(win32::ToWide(root)) {
    const std::string where = Named(root_);
    if (const UniqueHkey existing = Open(root_, KEY_READ)) {
        const KeyContents contents = ContentsOf(existing.get());
        const bool marked = std::find(contents.values.begin(), contents.values.end(), kMarkerName) != contents.values.end();
        if (marked) {
            // An earlier run was ended before it could give the key back.
            if (const LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); status != ERROR_SUCCESS) {
                throw std::runtime_error("cannot clear what an earlier run left in " + where + ": " +
                                         Utf16ToUtf8(win32::Win32ErrorText(static_cast<DWORD>(status))));
            }
        } else if (!contents.subkeys.empty() || !contents.values.empty()) {
            const std::wstring& first = contents.subkeys.empty() ? contents.values.front() : contents.subkeys.front();
            throw std::runtime_error("the user's settings key " + where + " holds " + Narrow(first) +
                                     "; the add-in would read it instead of the scenario's settings. simhost runs scenarios only "
                                     "where that key is missing or empty (a test prefix)");
        }
    }
    // The keys from the outermost down that do not exist yet, kept innermost first.
    for (std::size_t at = 0; at != std::wstring::npos;) {
        at = root_.find(L'\\', at + 1);
        const std::wstring key = root_.substr(0, at);
        if (!Open(key, KEY_READ)) created_.insert(created_.begin(), key);
    }
    try {
        UniqueHkey key;
        LSTATUS status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(), nullptr);
        if (status == ERROR_SUCCESS) {
            const std::wstring note = L"a scenario run of simhost.exe lends this key";
            status = ::RegSetValueExW(key.get(), kMarkerName, 0, REG_SZ, reinterpret_cast<const BYTE*>(note.c_str()),
                                      static_cast<DWORD>((note.size() + 1) * sizeof(wchar_t)));
        }
        if (status != ERROR_SUCCESS) {
            throw std::runtime_error("cannot write the user's settings key " + where + ": " +
                                     Utf16ToUtf8(win32::Win32ErrorText(static_cast<DWORD>(status))));
        }
        win32::RegistrySettings store(root);
        for (const auto& [path, values] : settings) {
            std::vector<storage::SettingValue> list;
            for (const auto& [name, value] : values) list.push_back({name, value});
            store.Write(path, list);
        }
    } catch (...) {
        GiveBack();
        throw;
    }
}

BorrowedSettingsKey::~BorrowedSettingsKey() {
    if (!keep_) GiveBack();
}

SettingsValues BorrowedSettingsKey::Read() const {
    SettingsValues out;
    if (const UniqueHkey key = Open(root_, KEY_READ)) ReadKey(key.get(), "", true, out);
    return out;
}

void BorrowedSettingsKey::GiveBack() noexcept {
    try {
        if (const UniqueHkey key = Open(root_, KEY_ALL_ACCESS)) {
            // Everything below the key; the key itself stays when it was there before the loan.
            if (const LSTATUS status = ::RegDeleteTreeW(key.get(), nullptr); status != ERROR_SUCCESS) {
                std::fprintf(stderr, "simhost: cannot clear the settings key %s: %s\n", Named(root_).c_str(),
                             Utf16ToUtf8(win32::Win32ErrorText(static_cast<DWORD>(status))).c_str());
            }
        }
        for (const auto& key : created_) {
            if (IsEmpty(key)) static_cast<void>(::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simhost: cannot give back the settings key: %s\n", e.what());
    }
}

}  // namespace lumo::simhost::win
