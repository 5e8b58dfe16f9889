#include "win32/toolkit/own_module.h"

namespace lumo::win32 {

namespace {

// Any address inside this module will do.
const char kMarker = 0;

}  // namespace

HMODULE OwnModule() noexcept {
    HMODULE module = nullptr;
    const auto* address = reinterpret_cast<LPCWSTR>(&kMarker);
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, address, &module)) {
        return nullptr;
    }
    return module;
}

bool PinOwnModule() noexcept {
    HMODULE module = nullptr;
    return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                reinterpret_cast<LPCWSTR>(&kMarker), &module) != FALSE;
}

std::wstring ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: try again with more room
    }
}

std::wstring OwnModulePath() { return ModulePath(OwnModule()); }

}  // namespace lumo::win32
