#include "simhost/win/call_timing.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <string>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "fonts/TfrmFonts.h"
#include "host/acad.h"
#include "simhost/sim_host.h"
#include "simhost/win/forwarding_dispatch.h"
#include "simhost/win/local_server.h"
#include "simhost/win/simhost_class.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/hresult.h"
#include "win32/toolkit/unique_any.h"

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

// A typed line of `length` characters: Hebrew words with a dimension, as a drafter types them.
std::u16string TypedLine(std::size_t length) {
    const std::u16string word = Widen("\xF7\xE9\xF8 \xE1\xE8\xE5\xEF 2.40 ");
    std::u16string line;
    while (line.size() < length) line += word;
    line.resize(length);
    return line;
}

// Edit1Change `count` times on `text` with `line`, timing the conversion and the host calls apart.
void TimeKeystrokes(std::ostream& out, const char* way, const host::DispatchPtr& text, long count) {
    using Clock = std::chrono::steady_clock;
    const host::IAcadText entity(text);
    TfrmFonts fonts(std::filesystem::temp_directory_path() / "lumo-keystroke-timing-no-folder");
    for (const std::size_t length : {std::size_t{20}, std::size_t{80}}) {
        const std::u16string line = TypedLine(length);
        for (const fntType type : {fntType::DosHebrew, fntType::WindowsHeb, fntType::TrueType}) {
            fonts.cStType = type;
            // Warm: the first calls look names up and grow the host's log.
            for (int i = 0; i < 20; ++i) {
                entity.TextString(fonts.EditToacadWin(line));
                entity.Update();
            }
            Clock::duration conversion{}, calls{};
            for (long i = 0; i < count; ++i) {
                const auto t0 = Clock::now();
                const std::u16string stored = fonts.EditToacadWin(line);
                const auto t1 = Clock::now();
                entity.TextString(stored);
                entity.Update();
                calls += Clock::now() - t1;
                conversion += t1 - t0;
            }
            const auto perKey = [count](Clock::duration d) {
                return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(count);
            };
            out << "  " << std::left << std::setw(18) << way << std::setw(3) << length << " chars  " << std::setw(12) << FontTypeKey(type)
                << std::right << std::fixed << std::setprecision(2) << std::setw(9) << perKey(conversion + calls) << " us = "
                << std::setw(7) << perKey(conversion) << " conversion + " << std::setw(9) << perKey(calls) << " host calls\n";
        }
    }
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
        // The application object is held while its objects are used: the server ends when it goes.
        host::DispatchPtr remote, remoteText;
        if (SUCCEEDED(hr)) {
            remote = win32::DispatchFromComObject(std::move(remoteApp));
            remoteText = TextOf(remote);
            Report(out, "other process", MicrosecondsPerCall(count, [&] { static_cast<void>(remoteText->Get(u"Handle")); }));
        } else {
            out << "  other process: not measured, the local server cannot be started (0x" << std::hex << static_cast<unsigned long>(hr) << std::dec
                << "; simhost.exe --register first)\n";
        }

        const long keystrokes = std::max(count / 10, 1L);
        out << "simhost: " << keystrokes << " keystrokes in the line editor, each: the line encoded, TextString = it, Update()\n";
        TimeKeystrokes(out, "in process (COM)", adapted, keystrokes);
        if (remoteText) TimeKeystrokes(out, "other process", remoteText, keystrokes);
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
