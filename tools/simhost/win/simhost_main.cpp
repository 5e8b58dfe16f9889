// simhost.exe: the stand-in CAD program on Windows.
//
//   simhost.exe --register | --register-versioned | --unregister
//       registers (removes) "BricscadApp.AcadApplication" machine-wide as simhost's class, for
//       test prefixes (see host_registration.h); --register-versioned registers simhost only as
//       "BricscadApp.AcadApplication.24", a class of its own, and a scenario run then puts the
//       host in the running object table under that class. Exit status 0 done, 1 failed.
//   simhost.exe --scenario SCENARIO.json [--out RESULT.json] [--expect EXPECTED.json] [--screenshots DIR] [--keep-settings]
//       runs a scenario through the real lumo.dll (see com_target.h), with the options and exit
//       status of lumo-scenario (scenario_tool.h); 3 when a call of the add-in does not return.
//       --keep-settings leaves the add-in's settings key (HKEY_CURRENT_USER\Software\Keltor\Lumo)
//       as the run left it, for a look with reg query; the next run clears it.
//       The add-in's message boxes need a display: where no window can be made (Wine without
//       one) the run is refused with exit status 2, as its message boxes would vanish unseen.
//   simhost.exe --interactive SCENARIO.json [--out RESULT.json]
//       runs the scenario's script with a person at the screen in the add-in's windows, with no
//       time limit (see interactive.h); exit status as --scenario's.
//   simhost.exe --soak ROUNDS [--every K] [--csv FILE] SCENARIO.json...
//       runs the scenarios round after round in this process and reads its windows, GDI
//       objects, handles and memory at intervals: they must stay flat (see soak.h).
//   simhost.exe --measure [COUNT]
//       times calls of a host object and the host calls of a keystroke (see call_timing.h).
//   simhost.exe -Embedding
//       how COM starts the local server (see local_server.h).

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "codec/utf8.h"
#include "simhost/json_util.h"
#include "simhost/scenario_tool.h"
#include "simhost/win/call_timing.h"
#include "simhost/win/com_target.h"
#include "simhost/win/host_registration.h"
#include "simhost/win/interactive.h"
#include "simhost/win/local_server.h"
#include "simhost/win/published_types.h"
#include "simhost/win/simhost_class.h"
#include "simhost/win/soak.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"

namespace {

using namespace lumo;
using namespace lumo::simhost::win;

constexpr const char* kUsage =
    "usage: simhost.exe --register | --register-versioned | --unregister\n"
    "       simhost.exe --scenario SCENARIO.json [--out RESULT.json] [--expect EXPECTED.json] [--screenshots DIR] [--keep-settings]\n"
    "       simhost.exe --interactive SCENARIO.json [--out RESULT.json]\n"
    "       simhost.exe --soak ROUNDS [--every K] [--csv FILE] SCENARIO.json...\n"
    "       simhost.exe --measure [COUNT]\n";

// This thread in a single-threaded apartment, as the CAD program's UI thread is.
class Apartment {
public:
    Apartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    bool ok() const { return SUCCEEDED(hr_); }

private:
    HRESULT hr_;
};

// Whether this process can show windows at all. Under Wine that needs a display: without one
// (DISPLAY not set, or a wineserver that was started without one) no window can be made and a
// message box returns at once, unseen. On Windows there is always a desktop.
bool CanShowWindows() {
    const win32::UniqueAny<HWND, &::DestroyWindow> probe(
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    return static_cast<bool>(probe);
}

std::string Narrow(const std::wstring& text) { return Utf16ToUtf8(win32::FromWide(text)); }

int Registration(bool add, const SimHostIdentity& identity = kSimHostIdentity) {
    const std::wstring exe = win32::OwnModulePath();
    const RegistrationResult r = add ? RegisterSimHost(exe, identity) : UnregisterSimHost();
    if (!r.ok()) {
        std::cerr << "simhost: " << (add ? "registering" : "unregistering") << " failed: " << Narrow(r.problem) << " (0x" << std::hex
                  << static_cast<unsigned long>(r.code) << std::dec << ")\n";
        return 1;
    }
    const std::string clsid = Narrow(win32::GuidString(identity.clsid));
    if (add) std::cout << "simhost: " << Narrow(identity.progId) << " registered as " << clsid << ", local server " << Narrow(exe) << "\n";
    else std::cout << "simhost: registrations removed\n";
    return 0;
}

// Runs `run` on this thread in a single-threaded apartment, as the CAD program's UI thread is,
// when windows can be shown here; else says why (`noDisplay`) and gives exit status 2.
template <class Run>
int InWindowingApartment(const char* noDisplay, Run run) {
    if (!CanShowWindows()) {
        std::cerr << noDisplay;
        return 2;
    }
    const Apartment apartment;
    if (!apartment.ok()) {
        std::cerr << "simhost: cannot enter a single-threaded apartment\n";
        return 2;
    }
    return run();
}

// simhost.exe --scenario ...: the options that are simhost's own, then lumo-scenario's command line.
int RunScenarioCommand(const std::vector<std::string>& args) {
    // --screenshots DIR is simhost's own: the editors' pictures (Screenshot actions) go there.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    std::filesystem::path pictures;
    if (const auto at = std::find(rest.begin(), rest.end(), "--screenshots"); at != rest.end()) {
        if (at + 1 == rest.end()) {
            std::cerr << "simhost: --screenshots needs a folder\n" << kUsage;
            return 2;
        }
        pictures = simhost::PathFromUtf8(*(at + 1));
        rest.erase(at, at + 2);
    }
    // So is --keep-settings.
    bool keepSettings = false;
    if (const auto at = std::find(rest.begin(), rest.end(), "--keep-settings"); at != rest.end()) {
        keepSettings = true;
        rest.erase(at);
    }
    return simhost::RunScenarioTool(rest, ComTargetFactory(pictures, keepSettings), std::cout, std::cerr);
}

int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::string& mode = args[0];
    if ((mode == "--register" || mode == "--unregister") && args.size() == 1) return Registration(mode == "--register");
    if (mode == "--register-versioned" && args.size() == 1) return Registration(true, kSimHostVersionedIdentity);
    // The host objects publish simhost's type library, as the CAD program's do.
    PublishSimHostTypes();
    if (mode == "-Embedding" || mode == "/Embedding" || mode == "-embedding" || mode == "/embedding") {
        const Apartment apartment;
        return apartment.ok() ? RunLocalServer() : 1;
    }
    if (mode == "--measure" && args.size() <= 2) {
        long count = 10000;
        if (args.size() == 2) {
            try {
                count = std::stol(args[1]);
            } catch (...) {
                count = 0;
            }
            if (count <= 0) {
                std::cerr << "simhost: --measure takes a positive number of calls\n" << kUsage;
                return 2;
            }
        }
        const Apartment apartment;
        if (!apartment.ok()) return 1;
        return RunCallTiming(count, std::cout);
    }
    if (mode == "--scenario") {
        constexpr const char* kNoMessageBoxes =
            "simhost: no display: message boxes cannot be shown. Under Wine run with a display (xvfb-run), and with no "
            "wineserver of this prefix left from a run without one (wineserver -k)\n";
        return InWindowingApartment(kNoMessageBoxes, [&] { return RunScenarioCommand(args); });
    }
    constexpr const char* kNoDisplay = "simhost: no display: the add-in's windows cannot be shown\n";
    if (mode == "--soak") {
        return InWindowingApartment(kNoDisplay, [&] { return RunSoak(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr); });
    }
    if (mode == "--interactive") {
        return InWindowingApartment(kNoDisplay, [&] {
            return simhost::RunScenarioTool(std::vector<std::string>(args.begin() + 1, args.end()), MakeInteractiveTarget, std::cout, std::cerr);
        });
    }
    std::cerr << "simhost: unknown command line\n" << kUsage;
    return 2;
}

}  // namespace

// Linked with -municode: the arguments arrive in UTF-16 and are handed on in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
    try {
        return Run(args);
    } catch (const std::exception& e) {
        std::cerr << "simhost: " << e.what() << "\n";
        return 2;
    }
}
