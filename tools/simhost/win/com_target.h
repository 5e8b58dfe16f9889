#pragma once
// The scenario target of simhost.exe: the real lumo.dll, created and called in this process as
// the CAD program's script engine does it.
//
//   * A running host: the simulated host's application object is made a COM object
//     (ComObjectFromDispatch) and put in the running object table under simhost's class, which
//     the registered ProgID "BricscadApp.AcadApplication" names; the add-in finds it there with
//     GetActiveObject. No running host: nothing is put there.
//   * "Lumo.Lumtext" is created in process (CLSCTX_INPROC_SERVER), so the DLL runs on this, the
//     UI thread, in this single-threaded apartment, as it runs in the CAD program.
//   * Methods are called by name: GetIDsOfNames, then Invoke(DISPATCH_METHOD) with the
//     arguments as VARIANTs (a string as a BSTR). A failure's error information comes from the
//     EXCEPINFO Invoke fills in, or else from the thread's IErrorInfo.
//   * A MessageBoxUser answers the message boxes and, with an EditorUser, takes the scenario's
//     actions in the add-in's editor windows (script faults there: ScriptErrors); pictures of
//     the editors (Screenshot actions) go to the folder ComTargetFactory is given. The
//     scenario's data files are lent to the user's data folder (BorrowedDataFolder) and its
//     settings to the user's settings key in the registry (BorrowedSettingsKey), where the DLL
//     looks for them; Settings() reads that key. The scenario's example font definition file
//     goes beside the loaded DLL for the run (LentExampleFontFile), where the add-in looks for it.
//   * The holder's creations cannot be seen from outside the DLL: HolderCreations() is nullopt.
//
// The calling thread must be in a single-threaded apartment.

#include <windows.h>
#include <oaidl.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "simhost/command_target.h"
#include "win32/toolkit/com_ptr.h"

namespace lumo::simhost::win {

std::unique_ptr<CommandTarget> MakeComTarget(const TargetSetup& setup);
// Targets that save the editors' pictures in `pictures` (none when it is empty). With
// `keepSettings` each leaves the settings key as its run left it, for a look with reg query
// (BorrowedSettingsKey::KeepAfterRun).
TargetFactory ComTargetFactory(std::filesystem::path pictures, bool keepSettings = false);

// The add-in as the CAD program holds it: the host's application object in the running object
// table under simhost's class (when a host runs), and "Lumo.Lumtext" created in process. Let go
// of in that order's reverse: the object first, so that COM's unload check lets the DLL free its
// module state (and its references to the host) before the host leaves the table.
class AddInSession {
public:
    // Throws std::runtime_error, saying why, when either cannot be done.
    explicit AddInSession(const host::DispatchPtr& runningHost);
    ~AddInSession();
    AddInSession(const AddInSession&) = delete;
    AddInSession& operator=(const AddInSession&) = delete;

    IDispatch& object() const { return *object_.get(); }

private:
    win32::ComPtr<IDispatch> host_;
    DWORD cookie_ = 0;  // of the running object table entry; 0: none
    win32::ComPtr<IDispatch> object_;
};

// One call of a method by name, as a script engine makes it; never throws but for memory.
CallResult CallByName(IDispatch& object, std::u16string_view method, std::span<const host::Variant> args);

}  // namespace lumo::simhost::win
