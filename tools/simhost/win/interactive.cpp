#include "simhost/win/interactive.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "codec/utf8.h"
#include "platform/data_folder.h"
#include "simhost/sim_host.h"
#include "simhost/win/borrowed_data_folder.h"
#include "simhost/win/com_target.h"
#include "simhost/win/simhost_class.h"
#include "win32/com_ptr.h"
#include "win32/dispatch_adapters.h"
#include "win32/hresult.h"

namespace lumo::simhost::win {

namespace {

using win32::ComPtr;

std::string Describe(HRESULT hr) { return FormatHResult(static_cast<host::HResult>(hr)) + " " + Utf16ToUtf8(win32::HResultText(hr)); }

// The host's application object in the running object table, for as long as this lives.
class RunningHost {
public:
    explicit RunningHost(const host::DispatchPtr& app) : object_(win32::ComObjectFromDispatch(app)) {
        if (const HRESULT hr = ::RegisterActiveObject(object_.get(), kSimHostClsid, ACTIVEOBJECT_STRONG, &cookie_); FAILED(hr)) {
            throw std::runtime_error("cannot put the host in the running object table: " + Describe(hr));
        }
    }
    ~RunningHost() { static_cast<void>(::RevokeActiveObject(cookie_, nullptr)); }
    RunningHost(const RunningHost&) = delete;
    RunningHost& operator=(const RunningHost&) = delete;

private:
    ComPtr<IDispatch> object_;
    DWORD cookie_ = 0;
};

class InteractiveTarget final : public CommandTarget {
public:
    explicit InteractiveTarget(const TargetSetup& setup) : data_(setup.dataFolder, UserDataFolder()) {
        if (setup.runningHost) host_ = std::make_unique<RunningHost>(setup.runningHost);
        CLSID clsid{};
        if (const HRESULT hr = ::CLSIDFromProgID(kAddInProgId, &clsid); FAILED(hr)) {
            throw std::runtime_error("Lumo.Lumtext is not registered (regsvr32 lumo.dll): " + Describe(hr));
        }
        if (const HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object_.put_void()); FAILED(hr) || !object_) {
            throw std::runtime_error("cannot create Lumo.Lumtext in process: " + Describe(hr));
        }
    }

    ~InteractiveTarget() override {
        // The add-in lets go of the host before the host leaves the table (see ComTarget).
        object_.reset();
        ::CoFreeUnusedLibrariesEx(0, 0);
    }

    InteractiveTarget(const InteractiveTarget&) = delete;
    InteractiveTarget& operator=(const InteractiveTarget&) = delete;

    CallResult Call(std::u16string_view method, std::span<const host::Variant> args) override {
        return CallByName(*object_.get(), method, args);
    }

    std::vector<ShownMessage> MessagesShown() const override { return {}; }

private:
    BorrowedDataFolder data_;
    std::unique_ptr<RunningHost> host_;
    ComPtr<IDispatch> object_;
};

}  // namespace

std::unique_ptr<CommandTarget> MakeInteractiveTarget(const TargetSetup& setup) { return std::make_unique<InteractiveTarget>(setup); }

}  // namespace lumo::simhost::win
