#include "simhost/win/call_timing.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <iomanip>
#include <string>

#include "codec/utf8.h"
#include "simhost/sim_host.h"
#include "simhost/win/forwarding_dispatch.h"
#include "simhost/win/local_server.h"
#include "simhost/win/simhost_class.h"
#include "win32/com_ptr.h"
#include "win32/dispatch_adapters.h"
#include "win32/hresult.h"
#include "win32/unique_any.h"

namespace lumo::simhost::win {

namespace {

using win32::ComPtr;

// Microseconds per call of `call`, made `count` times.
double MicrosecondsPerCall(long count, const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) call();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(count);
}

void Report(std::ostream& out, const char* way, double microseconds) {
    out << "  " << std::left << std::setw(16) << way << std::right << std::fixed << std::setprecision(2) << std::setw(10) << microseconds
        << " us per call\n";
}

// The text of handle 2A, reached from an application object.
host::DispatchPtr TextOf(const host::DispatchPtr& app) {
    const host::DispatchPtr doc = host::RequireObject(app->Get(u"ActiveDocument"), u"ActiveDocument");
    return host::RequireObject(doc->Call(u"HandleToObject", {host::Variant(std::u16string(u"2A"))}), u"HandleToObject");
}

}  // namespace

int RunCallTiming(long count, std::ostream& out) {
    try {
        SimHost host(TimingDrawing());
        const host::DispatchPtr text = TextOf(host.Application());
        out << "simhost: " << count << " calls of Get(\"Handle\") on a text, each way\n";
        // Once unmeasured, so the host's log has grown to its size and the code is warm.
        static_cast<void>(MicrosecondsPerCall(count, [&] { static_cast<void>(text->Get(u"Handle")); }));

        Report(out, "direct", MicrosecondsPerCall(count, [&] { static_cast<void>(text->Get(u"Handle")); }));

        const ComPtr<IDispatch> wrapper = win32::ComObjectFromDispatch(text);
        std::wstring name = L"Handle";
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        win32::ThrowIfFailed(wrapper->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), u"GetIDsOfNames");
        Report(out, "COM, raw", MicrosecondsPerCall(count, [&] {
                   DISPPARAMS none{nullptr, nullptr, 0, 0};
                   win32::UniqueVariant result;
                   win32::ThrowIfFailed(wrapper->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result.put(), nullptr, nullptr),
                                        u"Invoke");
               }));

        // Seen through a forwarder the wrapper is foreign to the adapter, as the host's objects
        // are to the add-in.
        const host::DispatchPtr adapted = win32::DispatchFromComObject(MakeForwardingDispatch(wrapper.Clone()));
        Report(out, "COM, adapter", MicrosecondsPerCall(count, [&] { static_cast<void>(adapted->Get(u"Handle")); }));

        ComPtr<IDispatch> remoteApp;
        const HRESULT hr = ::CoCreateInstance(kSimHostClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, remoteApp.put_void());
        if (FAILED(hr)) {
            out << "  other process: not measured, the local server cannot be started (0x" << std::hex << static_cast<unsigned long>(hr) << std::dec
                << "; simhost.exe --register first)\n";
            return 0;
        }
        // The application object is held while its objects are used: the server ends when it goes.
        const host::DispatchPtr remote = win32::DispatchFromComObject(std::move(remoteApp));
        const host::DispatchPtr remoteText = TextOf(remote);
        Report(out, "other process", MicrosecondsPerCall(count, [&] { static_cast<void>(remoteText->Get(u"Handle")); }));
        return 0;
    } catch (const host::AutomationError& e) {
        out << "simhost: a call failed: " << FormatHResult(e.code()) << " " << Utf16ToUtf8(e.message()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "simhost: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace lumo::simhost::win
