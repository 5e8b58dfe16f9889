#include "win32/server/host_locator_win.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/dispatch/dispatch_adapters.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

namespace {

// The class a ProgID names, when it is registered.
bool ClassOf(const std::wstring& progId, CLSID& clsid) { return SUCCEEDED(::CLSIDFromProgID(progId.c_str(), &clsid)); }

// The default value of HKEY_CLASSES_ROOT\`subkey`, or empty.
std::wstring ClassesDefault(const std::wstring& subkey) {
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, subkey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return {};
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CLASSES_ROOT, subkey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) return {};
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// The versioned ProgIDs of the family registered on the machine ("BricscadApp.AcadApplication.24").
std::vector<std::wstring> VersionedProgIds(const std::wstring& family) {
    std::vector<std::wstring> found;
    const std::wstring prefix = family + L".";
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(std::size(name));
        const LSTATUS status = ::RegEnumKeyExW(HKEY_CLASSES_ROOT, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        const std::wstring key(name, length);
        if (key.size() > prefix.size() && ::CompareStringOrdinal(key.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                                                 static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL) {
            found.push_back(key);
        }
    }
    // The newest first: a higher version sorts after a lower one of the same length.
    std::sort(found.begin(), found.end(), [](const std::wstring& a, const std::wstring& b) {
        return a.size() != b.size() ? a.size() > b.size() : a > b;
    });
    return found;
}

// The host's application classes: the version-independent ProgID's, its CurVer's, then every
// versioned ProgID's of the family, each once.
std::vector<CLSID> HostClasses(const std::wstring& progId) {
    std::vector<CLSID> classes;
    const auto add = [&](const std::wstring& name) {
        CLSID clsid{};
        if (name.empty() || !ClassOf(name, clsid)) return;
        if (std::none_of(classes.begin(), classes.end(), [&](const CLSID& c) { return IsEqualCLSID(c, clsid); })) classes.push_back(clsid);
    };
    add(progId);
    add(ClassesDefault(progId + L"\\CurVer"));
    for (const auto& versioned : VersionedProgIds(progId)) add(versioned);
    return classes;
}

// The class an entry of the running object table stands for: RegisterActiveObject names its
// object with the item moniker "!{CLSID}".
bool ClassOfMoniker(IMoniker& moniker, IBindCtx& context, CLSID& clsid) {
    LPOLESTR raw = nullptr;
    if (FAILED(moniker.GetDisplayName(&context, nullptr, &raw)) || raw == nullptr) return false;
    std::wstring name(raw);
    ::CoTaskMemFree(raw);
    if (name.size() < 2 || name[0] != L'!' || name[1] != L'{') return false;
    return SUCCEEDED(::CLSIDFromString(name.c_str() + 1, &clsid));
}

// An object of this process: a proxy answers IClientSecurity, the object itself does not.
bool LivesInThisProcess(IUnknown& object) {
    ComPtr<IUnknown> security;
    return FAILED(object.QueryInterface(IID_IClientSecurity, security.put_void()));
}

host::DispatchPtr AsHost(ComPtr<IUnknown> running) {
    if (!running) return nullptr;
    ComPtr<IDispatch> object;
    if (FAILED(running.QueryTo(IID_IDispatch, object)) || !object) return nullptr;
    return DispatchFromComObject(std::move(object));
}

// The application object of one of `classes` that lives in this process, from the running
// object table; null when none does.
ComPtr<IUnknown> InProcessApplication(const std::vector<CLSID>& classes) {
    ComPtr<IRunningObjectTable> table;
    if (FAILED(::GetRunningObjectTable(0, table.put())) || !table) return nullptr;
    ComPtr<IBindCtx> context;
    if (FAILED(::CreateBindCtx(0, context.put())) || !context) return nullptr;
    ComPtr<IEnumMoniker> entries;
    if (FAILED(table->EnumRunning(entries.put())) || !entries) return nullptr;
    for (;;) {
        ComPtr<IMoniker> moniker;
        ULONG fetched = 0;
        if (entries->Next(1, moniker.put(), &fetched) != S_OK || fetched != 1 || !moniker) break;
        CLSID clsid{};
        if (!ClassOfMoniker(*moniker.get(), *context.get(), clsid)) continue;
        if (std::none_of(classes.begin(), classes.end(), [&](const CLSID& c) { return IsEqualCLSID(c, clsid); })) continue;
        ComPtr<IUnknown> object;
        if (FAILED(table->GetObject(moniker.get(), object.put())) || !object) continue;
        if (LivesInThisProcess(*object.get())) return object;
    }
    return nullptr;
}

}  // namespace

host::DispatchPtr RunningObjectHostLocator::FindRunningHost() {
    const std::wstring progId = ToWide(server::kHostProgId);
    const std::vector<CLSID> classes = HostClasses(progId);
    if (classes.empty()) return nullptr;
    if (auto own = AsHost(InProcessApplication(classes))) return own;
    // None in this process (the add-in was created from outside the CAD program): the running
    // program the platform names, the newest class first.
    for (const CLSID& clsid : classes) {
        ComPtr<IUnknown> running;
        if (SUCCEEDED(::GetActiveObject(clsid, nullptr, running.put())) && running) return AsHost(std::move(running));
    }
    return nullptr;
}

}  // namespace lumo::win32
