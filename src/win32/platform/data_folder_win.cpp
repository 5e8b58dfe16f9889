#include "platform/data_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>

namespace lumo {

namespace {

struct PidlFree {
    void operator()(ITEMIDLIST* pidl) const noexcept { CoTaskMemFree(pidl); }
};
using UniquePidl = std::unique_ptr<ITEMIDLIST, PidlFree>;

}  // namespace

std::filesystem::path UserDataFolder() {
    std::wstring folder;
    LPITEMIDLIST raw = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &raw)) && raw != nullptr) {
        const UniquePidl pidl(raw);
        wchar_t buffer[MAX_PATH] = {};
        if (SHGetPathFromIDListW(pidl.get(), buffer)) folder = buffer;
    }
    // Without a named folder the path starts at the root of the current drive.
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return std::filesystem::path(folder + L"\\Keltor\\Lumo\\");
}

}  // namespace lumo
