// lumo.dll: the in-process automation server. Entry point, the five exports and the one module
// state of the DLL.

#include <windows.h>
#include <olectl.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/data_folder.h"
#include "server/module.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/message_boxes_win.h"
#include "win32/platform/keyboard_win.h"
#include "win32/server/host_locator_win.h"
#include "win32/server/lumtext_interface.h"
#include "win32/server/lumtext_object.h"
#include "win32/server/registration.h"
#include "win32/settings/registry_settings.h"
#include "win32/toolkit/com_boundary.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/server_lifetime.h"

#if defined(__GLIBCXX__)
// libstdc++'s own release of its reserves (declared in none of its headers).
namespace __gnu_cxx {
void __freeres();
}
#endif

namespace {

using namespace lumo;

// The module state with the services it works with: the running object table for the host,
// real message boxes, the user's data folder, the thread's keyboard layouts, real windows, the
// current user's registry for the settings and this DLL's folder for the example font file.
struct ServerState {
    win32::RunningObjectHostLocator hostLocator;
    win32::Win32MessageBoxes messageBoxes;
    win32::Win32FormsBackend forms{messageBoxes};
    server::Module module{server::ModuleServices{
        .hostLocator = &hostLocator,
        .messageBoxes = &messageBoxes,
        .dataFolder = &UserDataFolder,
        .keyboard = &win32::SystemKeyboard(),
        .forms = &forms,
        .settings = [] { return std::make_unique<win32::RegistrySettings>(); },
        .addInFolder = [] { return std::filesystem::path(win32::OwnModulePath()).parent_path(); },
    }};
};

// Created by the first command that needs it; freed when the DLL may unload (DllCanUnloadNow
// with no object alive) or is unloaded. Taking it and freeing it happen under one lock, so a
// command never holds a module that is being freed.
std::mutex stateLock;
std::unique_ptr<ServerState> state;

server::Module& TheModule() {
    const std::lock_guard lock(stateLock);
    if (!state) state = std::make_unique<ServerState>();
    return state->module;
}

// Frees the module state (holder, then hostDoc, hostApp, curEnt) unless an object is alive.
// The state is taken under the lock and freed after it: an object counts itself before it asks
// for the module, so no command can hold the state taken here, and releasing the host's objects
// cannot run into the lock.
bool FreeModuleStateWhenUnused() noexcept {
    std::unique_ptr<ServerState> unused;
    {
        const std::lock_guard lock(stateLock);
        if (lumo::win32::ServerInUse()) return false;
        unused = std::move(state);
    }
    unused.reset();
    return true;
}

// The C++ runtime linked into this DLL keeps an arena for exceptions thrown when memory runs
// out (about 73 KB), taken when the DLL loads and never given back on its own: each load and
// unload that is not pinned (registering, unregistering, a program that loads the DLL and
// frees it) would lose that much. Given back when the DLL is unloaded; nothing of ours runs or
// throws after that.
void FreeRuntimeReserves() noexcept {
#if defined(__GLIBCXX__)
    __gnu_cxx::__freeres();
#endif
}

// Once a script has used the add-in, the DLL stays loaded until the process ends. The C++
// runtime's threads library linked into it keeps, for each thread that has thrown an exception
// through it, a thread handle, an event and two semaphores, which it never gives back when the
// DLL is unloaded: a host that frees unused libraries after every command (COM's unload check
// says yes as soon as the script lets go) would lose four handles a command, and the next
// command would load the DLL again. The module state is still freed whenever no object is
// alive (DllCanUnloadNow); only the code stays mapped. Replacing lumo.dll therefore needs the
// CAD program restarted, as it does while any command's object is alive.
void StayLoaded() noexcept {
    static std::atomic<bool> pinned{false};
    if (!pinned.exchange(true)) static_cast<void>(win32::PinOwnModule());
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            ::DisableThreadLibraryCalls(instance);
            break;
        case DLL_PROCESS_DETACH:
            if (reserved == nullptr) {
                // FreeLibrary: release what COM's unload check did not already free.
                state.reset();
                FreeRuntimeReserves();
            } else {
                // The process is ending: the host's objects and COM itself may be gone, and the
                // memory goes with the process. Nothing is released.
                static_cast<void>(state.release());
            }
            break;
        default:
            break;
    }
    return TRUE;
}

// The exports' declarations in the system headers carry no exception specification, so these
// cannot be marked noexcept; CatchReturn keeps every exception inside.

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return win32::CatchReturn([&] {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!IsEqualCLSID(clsid, win32::kClsidLumtext)) return CLASS_E_CLASSNOTAVAILABLE;
        win32::LumtextTypeInfo typeInfo;
        LUMO_RETURN_IF_FAILED(win32::LoadLumtextTypeInfo(win32::OwnModulePath(), typeInfo));
        const HRESULT made = win32::CreateLumtextClassFactory(&TheModule, std::move(typeInfo), iid, out);
        if (SUCCEEDED(made)) StayLoaded();
        return made;
    });
}

STDAPI DllCanUnloadNow() { return FreeModuleStateWhenUnused() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
    return win32::CatchReturn([] { return win32::RegisterServer(win32::RegistrationScope::Machine, win32::OwnModulePath()); });
}

STDAPI DllUnregisterServer() { return win32::UnregisterServer(win32::RegistrationScope::Machine); }

STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
    return win32::CatchReturn([&] {
        const auto scope = win32::ScopeFromCommandLine(commandLine);
        return install ? win32::RegisterServer(scope, win32::OwnModulePath()) : win32::UnregisterServer(scope);
    });
}
