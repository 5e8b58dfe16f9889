#include "simhost/win/host_registration.h"

#include <optional>
#include <string_view>

#include "simhost/win/simhost_class.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/registry_keys.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::simhost::win {

namespace {

using win32::DeleteKeyTree;
using win32::SetKeyString;
using win32::UniqueHkey;

constexpr wchar_t kClassesKey[] = L"Software\\Classes";

std::wstring ClassKey(const SimHostIdentity& identity) { return L"CLSID\\" + win32::GuidString(identity.clsid); }

RegistrationResult Failure(LSTATUS status, std::wstring what) {
    return RegistrationResult{HRESULT_FROM_WIN32(status), std::move(what)};
}

// The default value of `subkey` below `parent`; nullopt when the key or the value is missing.
std::optional<std::wstring> DefaultValue(HKEY parent, const std::wstring& subkey) {
    DWORD bytes = 0;
    if (::RegGetValueW(parent, subkey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(parent, subkey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) return std::nullopt;
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// True when the ProgID is there and names a class other than ours.
bool ProgIdTaken(HKEY classes, const SimHostIdentity& identity, std::wstring& owner) {
    const auto clsid = DefaultValue(classes, std::wstring(identity.progId) + L"\\CLSID");
    if (!clsid) return false;
    owner = *clsid;
    return ::CompareStringOrdinal(clsid->c_str(), -1, win32::GuidString(identity.clsid).c_str(), -1, TRUE) != CSTR_EQUAL;
}

RegistrationResult Unregister(HKEY classes, const SimHostIdentity& identity) {
    std::wstring owner;
    if (!ProgIdTaken(classes, identity, owner)) {
        if (const LSTATUS s = DeleteKeyTree(classes, identity.progId); s != ERROR_SUCCESS) return Failure(s, L"cannot remove the ProgID's key");
    }
    if (const LSTATUS s = DeleteKeyTree(classes, ClassKey(identity)); s != ERROR_SUCCESS) return Failure(s, L"cannot remove the class key");
    return {};
}

}  // namespace

RegistrationResult RegisterSimHost(const std::wstring& exePath, const SimHostIdentity& identity) noexcept {
    try {
        UniqueHkey classes;
        LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClassesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                                           classes.put(), nullptr);
        if (status != ERROR_SUCCESS) return Failure(status, L"cannot open HKEY_LOCAL_MACHINE\\Software\\Classes for writing");
        std::wstring owner;
        if (ProgIdTaken(classes.get(), identity, owner)) {
            return RegistrationResult{E_ACCESSDENIED, std::wstring(identity.progId) + L" is registered to " + owner +
                                                          L" (a CAD program); simhost leaves it alone"};
        }
        const std::wstring progId(identity.progId);
        const std::wstring clsid = win32::GuidString(identity.clsid);
        const std::wstring classKey = ClassKey(identity);
        const std::pair<std::wstring, std::wstring> keys[] = {
            {progId, kSimHostDescription},
            {progId + L"\\CLSID", clsid},
            {classKey, kSimHostDescription},
            {classKey + L"\\ProgID", progId},
            {classKey + L"\\LocalServer32", L"\"" + exePath + L"\""},
        };
        for (const auto& [key, value] : keys) {
            status = SetKeyString(classes.get(), key, nullptr, value);
            if (status != ERROR_SUCCESS) {
                static_cast<void>(Unregister(classes.get(), identity));
                return Failure(status, L"cannot write " + key);
            }
        }
        return {};
    } catch (...) {
        return RegistrationResult{E_OUTOFMEMORY, L"out of memory"};
    }
}

RegistrationResult UnregisterSimHost() noexcept {
    try {
        UniqueHkey classes;
        const LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClassesKey, 0, KEY_READ | KEY_WRITE, classes.put());
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) return Failure(status, L"cannot open HKEY_LOCAL_MACHINE\\Software\\Classes for writing");
        for (const SimHostIdentity& identity : {kSimHostIdentity, kSimHostVersionedIdentity}) {
            if (RegistrationResult r = Unregister(classes.get(), identity); !r.ok()) return r;
        }
        return {};
    } catch (...) {
        return RegistrationResult{E_OUTOFMEMORY, L"out of memory"};
    }
}

}  // namespace lumo::simhost::win
