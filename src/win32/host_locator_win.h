#pragma once
// The running CAD host, found as the platform finds a running automation server: the class of
// the ProgID "BricscadApp.AcadApplication", its active object in the running object table, that
// object's IDispatch, wrapped as our Dispatch.

#include "server/module.h"

namespace lumo::win32 {

class RunningObjectHostLocator final : public server::HostLocator {
public:
    // Null when any step fails: the ProgID is not registered, no such object is running, or it
    // has no IDispatch.
    host::DispatchPtr FindRunningHost() override;
};

}  // namespace lumo::win32
