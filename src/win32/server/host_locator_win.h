#pragma once
// The running CAD host. The add-in is loaded into the CAD program's own process, and that is
// the program whose drawing the script's handles name: with two programs running (two
// instances, or two versions) the platform's "active object" of a class may be the other one.
// So the running object table is searched for the application classes of the host's family —
// the ProgID "BricscadApp.AcadApplication"'s class, the class of its CurVer, and those of the
// versioned ProgIDs "BricscadApp.AcadApplication.N" registered on the machine — and the object
// that lives in this process (one that is not a proxy: it does not answer IClientSecurity) is
// taken. When none does (the add-in was created from another program), the active object of
// those classes in that order, as the platform finds a running automation server. The object's
// IDispatch, wrapped as our Dispatch.

#include "server/module.h"

namespace lumo::win32 {

class RunningObjectHostLocator final : public server::HostLocator {
public:
    // Null when any step fails: no class of the family is registered, no such object is
    // running, or it has no IDispatch.
    host::DispatchPtr FindRunningHost() override;
};

}  // namespace lumo::win32
