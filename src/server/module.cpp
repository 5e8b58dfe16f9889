#include "server/module.h"

#include <exception>

#include "codec/utf8.h"

namespace lumo::server {

Module::Module(ModuleServices services) : services_(std::move(services)) {}

Module::~Module() {
    frmFonts.reset();
    hostDoc.reset();
    hostApp.reset();
    curEnt.reset();
}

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
        frmFonts = std::make_unique<TfrmFonts>(services_.dataFolder ? services_.dataFolder() : std::filesystem::path{});
    }
    return true;
}

// The automation boundary of a command: nothing escapes it. A host call that failed keeps its
// HRESULT; anything else is E_UNEXPECTED.
template <typename Body>
CommandResult Module::RunCommand(Body&& body) {
    try {
        if (!ConnectHost()) return {};
        body();
        return {};
    } catch (const host::AutomationError& e) {
        return {e.code() < 0 ? e.code() : host::hr::kFail, e.message()};
    } catch (const std::exception& e) {
        return {host::hr::kUnexpected, Utf8ToUtf16(e.what()).value_or(u"Unexpected error")};
    } catch (...) {
        return {host::hr::kUnexpected, u"Unexpected error"};
    }
}

// The commands' bodies come with their editors; each already attaches behind the boundary.
CommandResult Module::Newtext(std::u16string_view ent) {
    return RunCommand([&] { (void)ent; });
}

CommandResult Module::Edit() {
    return RunCommand([] {});
}

CommandResult Module::Mtext() {
    return RunCommand([] {});
}

CommandResult Module::Replace() {
    return RunCommand([] {});
}

}  // namespace lumo::server
