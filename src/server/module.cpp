#include "server/module.h"

#include <utility>

#include "editors/edi.h"
#include "editors/uEditor.h"
#include "editors/uGrid.h"
#include "editors/uedit.h"

namespace lumo::server {

Module::Module(ModuleServices services) : services_(std::move(services)) {}

Module::~Module() {
    // The editors go first: each removes its unit's language hook.
    frmLtedit.reset();
    frmGrid.reset();
    frmmtext.reset();
    frmFonts.reset();
    hostDoc.reset();
    hostApp.reset();
    curEnt.reset();
}

forms::Backend& Module::WindowSystem() const {
    if (services_.forms == nullptr) throw host::AutomationError(host::hr::kFail, std::u16string(kNoWindowSystem));
    return *services_.forms;
}

platform::Keyboard& Module::EditorKeyboard() const {
    if (services_.keyboard == nullptr) throw host::AutomationError(host::hr::kFail, std::u16string(kNoWindowSystem));
    return *services_.keyboard;
}

}  // namespace lumo::server
