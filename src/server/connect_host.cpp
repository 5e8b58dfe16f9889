// ConnectHost, the attach to the running host at the start of every command, and the automation
// boundary every command runs behind.

#include <exception>
#include <utility>

#include "fonts/example_font_file.h"
#include "host/caught_error.h"
#include "forms/event_dispatch.h"
#include "server/module.h"
#include "storage/ini_settings.h"
#include "storage/file_store.h"

namespace lumo::server {

bool Module::ConnectHost() {
    host::DispatchPtr running;
    try {
        running = services_.hostLocator ? services_.hostLocator->FindRunningHost() : nullptr;
        if (running && !host::IAcadApplication::Offers(*running)) running.reset();
    } catch (const host::AutomationError&) {
        running.reset();
    }
    if (!running) {
        if (services_.messageBoxes) {
            services_.messageBoxes->Show(forms::MessageRequest{std::u16string(kCantGetHost), std::u16string(forms::kAppTitle)});
        }
        return false;
    }
    hostApp = host::IAcadApplication(std::move(running));
    // Not guarded: a host that cannot name its active document fails the command.
    hostDoc = hostApp.ActiveDocument();
    if (!frmFonts) {
        const std::filesystem::path folder = services_.dataFolder ? services_.dataFolder() : std::filesystem::path{};
        // A user's first run: the example definition file, when the user has none.
        if (services_.addInFolder) PutExampleFontFile(services_.addInFolder(), folder);
        storage::FileStore& files = services_.fontFiles ? *services_.fontFiles : storage::DiskFiles();
        frmFonts = std::make_unique<TfrmFonts>(folder, files);
        // The settings store: the platform's, or "Settings.ini" beside the definition file.
        frmFonts->jvprgstrystrg1 = services_.settings ? services_.settings()
                                                      : std::make_unique<storage::IniSettings>(folder / storage::kSettingsFileName);
    }
    return true;
}

// Nothing escapes the boundary but a test backend's pass-through error (a scripted user at
// fault), which the window framework lets through for the same reason. What else escapes is
// told as the DLL's COM methods tell it (a host call that failed keeps its HRESULT).
CommandResult Module::RunCommand(const std::function<void()>& body) {
    try {
        if (!ConnectHost()) return {};
        body();
        return {};
    } catch (const forms::PassThroughError&) {
        throw;
    } catch (...) {
        host::CaughtError error = host::DescribeCaughtException();
        return {error.code, std::move(error.message)};
    }
}

}  // namespace lumo::server
