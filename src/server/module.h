#pragma once
// The module: everything the add-in keeps between commands (host references, the font
// definitions holder, the editors' instance variables), the attach to the running host, and the
// four commands. One object, so tests can make a fresh one; the DLL keeps exactly one.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"
#include "forms/message_box.h"
#include "host/acad.h"
#include "platform/keyboard.h"

namespace lumo::server {

// Finds the running host application: on Windows the running object table under the ProgID
// "BricscadApp.AcadApplication"; in tests a simulated host, or none.
class HostLocator {
public:
    virtual ~HostLocator() = default;
    // The running application object, or null when there is none.
    virtual host::DispatchPtr FindRunningHost() = 0;
};

// What a command returns to the automation boundary: S_OK, or a failure with its description.
struct CommandResult {
    host::HResult code = host::hr::kOk;
    std::u16string description;
    bool ok() const { return code >= 0; }
};

// The services a module works with, given by the DLL or by a test.
struct ModuleServices {
    HostLocator* hostLocator = nullptr;
    forms::MessageBoxes* messageBoxes = nullptr;
    // The user's data folder, asked for when the holder is created.
    std::function<std::filesystem::path()> dataFolder;
    // The thread's keyboard layouts, which the editors switch between Hebrew and English.
    platform::Keyboard* keyboard = nullptr;
};

inline constexpr std::u16string_view kHostProgId = u"BricscadApp.AcadApplication";
inline constexpr std::u16string_view kOurProgId = u"Lumo.Lumtext";
inline constexpr std::u16string_view kCantGetHost = u"Can't get BricsCAD oleobj";

class Module {
public:
    explicit Module(ModuleServices services);
    ~Module();  // frees the holder, then releases hostDoc, hostApp and curEnt
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Attaches to the running host; on the first success creates the holder. False (after the
    // message box) when no host answers.
    bool ConnectHost();

    // The four commands, each behind the error boundary: S_OK when the command ends normally,
    // is abandoned, or cannot attach; an escaping error becomes its HRESULT and message.
    CommandResult Newtext(std::u16string_view ent);
    CommandResult Edit();
    CommandResult Mtext();
    CommandResult Replace();

    // ---- Module state ----
    host::IAcadApplication hostApp;
    host::IAcadDocument hostDoc;
    host::IAcadEntity curEnt;
    std::unique_ptr<TfrmFonts> frmFonts;
    fntType oldFntType = fntType::DosHebrew;

    const ModuleServices& services() const { return services_; }

private:
    template <typename Body>
    CommandResult RunCommand(Body&& body);

    ModuleServices services_;
};

}  // namespace lumo::server
