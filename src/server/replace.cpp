// Replace: find and replace across single-line texts the user selects on screen. The
// find-and-replace editor (frmEditor) selects, shows and writes back by itself in hreplace.

#include <memory>

#include "editors/uEditor.h"
#include "server/module.h"

namespace lumo::server {

CommandResult Module::Replace() {
    return RunCommand([&] {
        forms::Backend& windows = WindowSystem();
        editors::KeyboardUnit& unit = KeyboardUnitFor(uEditor_, frmEditor, EditorKeyboard());
        const EditorSession session(frmEditor, [&] {
            auto editor = std::make_unique<editors::TfrmEditor>(windows, unit, *frmFonts);
            HandOverHost(*editor, hostApp, hostDoc);
            return editor;
        });
        session.editor().hreplace();
    });
}

}  // namespace lumo::server
