#include "win32/server/registration.h"

#include <oleauto.h>

#include <string_view>

#include "win32/server/lumtext_interface.h"
#include "win32/toolkit/com_boundary.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/registry_keys.h"
#include "win32/toolkit/unique_any.h"

#if defined(__MINGW32__)
// mingw-w64's oleauto.h does not declare these two, though its oleaut32 import library has them
// (they exist since Windows Vista). Declared as the Windows SDK declares them.
extern "C" {
DECLSPEC_IMPORT HRESULT STDAPICALLTYPE RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* helpDir);
DECLSPEC_IMPORT HRESULT STDAPICALLTYPE UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
}
#endif

namespace lumo::win32 {

namespace {

constexpr wchar_t kClassesKey[] = L"Software\\Classes";

HKEY ScopeRoot(RegistrationScope scope) { return scope == RegistrationScope::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

std::wstring ClassKey() { return L"CLSID\\" + GuidString(kClsidLumtext); }

[[nodiscard]] HRESULT OpenClasses(RegistrationScope scope, REGSAM access, UniqueHkey& out) noexcept {
    const LSTATUS status = ::RegCreateKeyExW(ScopeRoot(scope), kClassesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out.put(), nullptr);
    return HRESULT_FROM_WIN32(status);
}

// Creates `subkey` below `parent` and sets its value `name` (null: the default value).
[[nodiscard]] HRESULT SetString(HKEY parent, const std::wstring& subkey, const wchar_t* name, std::wstring_view value) {
    return HRESULT_FROM_WIN32(SetKeyString(parent, subkey, name, value));
}

[[nodiscard]] HRESULT WriteClassKeys(RegistrationScope scope, const std::wstring& modulePath) {
    UniqueHkey classes;
    LUMO_RETURN_IF_FAILED(OpenClasses(scope, KEY_CREATE_SUB_KEY | KEY_SET_VALUE, classes));
    const std::wstring clsid = GuidString(kClsidLumtext);
    const std::wstring classKey = ClassKey();
    const std::wstring progId(kProgId);
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), progId, nullptr, kClassDescription));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), progId + L"\\CLSID", nullptr, clsid));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey, nullptr, kClassDescription));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey + L"\\InprocServer32", nullptr, modulePath));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey + L"\\ProgID", nullptr, progId));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey + L"\\TypeLib", nullptr, GuidString(kLibidLumo)));
    LUMO_RETURN_IF_FAILED(SetString(classes.get(), classKey + L"\\Version", nullptr, L"1.0"));
    return S_OK;
}

[[nodiscard]] HRESULT RegisterTypeLibrary(RegistrationScope scope, const std::wstring& modulePath) {
    ComPtr<ITypeLib> library;
    LUMO_RETURN_IF_FAILED(::LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.put()));
    std::wstring path = modulePath;  // the functions take a non-const string
    return scope == RegistrationScope::User ? ::RegisterTypeLibForUser(library.get(), path.data(), nullptr)
                                            : ::RegisterTypeLib(library.get(), path.data(), nullptr);
}

[[nodiscard]] HRESULT UnregisterTypeLibrary(RegistrationScope scope) noexcept {
    UniqueBstr registeredPath;
    if (FAILED(::QueryPathOfRegTypeLib(kLibidLumo, kLibMajor, kLibMinor, kLibLcid, registeredPath.put()))) return S_OK;  // none anywhere
    // The unregistration loads the library from the registered file to learn its interfaces, and
    // fails when that file is gone (its folder deleted before uninstalling): this module's own
    // library, the same one, is registered in its place first, so that the stale keys can go.
    if (::GetFileAttributesW(registeredPath.get()) == INVALID_FILE_ATTRIBUTES) {
        static_cast<void>(CatchReturn([&] { return RegisterTypeLibrary(scope, OwnModulePath()); }));
    }
    const HRESULT hr = scope == RegistrationScope::User ? ::UnRegisterTypeLibForUser(kLibidLumo, kLibMajor, kLibMinor, kLibLcid, SYS_WIN64)
                                                        : ::UnRegisterTypeLib(kLibidLumo, kLibMajor, kLibMinor, kLibLcid, SYS_WIN64);
    // Registered only in the other scope: nothing of this scope's to remove. Windows answers
    // that with TYPE_E_REGISTRYACCESS or TYPE_E_LIBNOTREGISTERED, Wine with E_INVALIDARG.
    if (hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED || hr == E_INVALIDARG || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
        return S_OK;
    }
    return hr;
}

}  // namespace

RegistrationScope ScopeFromCommandLine(const wchar_t* commandLine) noexcept {
    if (commandLine != nullptr && ::CompareStringOrdinal(commandLine, -1, L"user", -1, TRUE) == CSTR_EQUAL) return RegistrationScope::User;
    return RegistrationScope::Machine;
}

HRESULT RegisterServer(RegistrationScope scope, const std::wstring& modulePath) noexcept {
    const HRESULT hr = CatchReturn([&] {
        if (modulePath.empty()) return E_UNEXPECTED;
        LUMO_RETURN_IF_FAILED(WriteClassKeys(scope, modulePath));
        return RegisterTypeLibrary(scope, modulePath);
    });
    if (FAILED(hr)) static_cast<void>(UnregisterServer(scope));  // leave nothing half written
    return hr;
}

HRESULT UnregisterServer(RegistrationScope scope) noexcept {
    return CatchReturn([&] {
        // The type library first: its unregistration reads what the registration recorded.
        HRESULT result = UnregisterTypeLibrary(scope);
        UniqueHkey classes;
        const LSTATUS status = ::RegOpenKeyExW(ScopeRoot(scope), kClassesKey, 0, KEY_READ | KEY_WRITE, classes.put());
        if (status == ERROR_FILE_NOT_FOUND) return result;
        if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
        for (const std::wstring& key : {ClassKey(), std::wstring(kProgId)}) {
            const HRESULT hr = HRESULT_FROM_WIN32(DeleteKeyTree(classes.get(), key));
            if (SUCCEEDED(result)) result = hr;
        }
        return result;
    });
}

}  // namespace lumo::win32
