#include "win32/host_locator_win.h"

#include <windows.h>
#include <oleauto.h>

#include "win32/com_ptr.h"
#include "win32/dispatch_adapters.h"
#include "win32/text.h"

namespace lumo::win32 {

host::DispatchPtr RunningObjectHostLocator::FindRunningHost() {
    CLSID clsid{};
    const std::wstring progId = ToWide(server::kHostProgId);
    if (FAILED(::CLSIDFromProgID(progId.c_str(), &clsid))) return nullptr;
    ComPtr<IUnknown> running;
    if (FAILED(::GetActiveObject(clsid, nullptr, running.put())) || !running) return nullptr;
    ComPtr<IDispatch> object;
    if (FAILED(running.QueryTo(IID_IDispatch, object)) || !object) return nullptr;
    return DispatchFromComObject(std::move(object));
}

}  // namespace lumo::win32
