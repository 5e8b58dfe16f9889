// Replace: find and replace across single-line texts the user selects on screen. The command
// selects and gathers the texts (hreplace), the find-and-replace editor (frmEditor) shows them
// and gives back what the user changed as it closes, and the command writes that back.

#include <exception>
#include <memory>
#include <vector>

#include "editors/uEditor.h"
#include "server/module.h"
#include "server/replace_texts.h"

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
        hreplace(session.editor());
    });
}

// Selects the texts on screen, gathers them, shows them in the editor, writes back what the
// user changed and lets the selection set go. Returns at once when nothing was selected. An
// error of the write-back ends the command once the window has closed and the set is deleted.
void Module::hreplace(editors::TfrmEditor& editor) {
    const host::IAcadSelectionSet set = AddSelectionSet(hostDoc.SelectionSets());
    SelectionSetGuard guard(set);
    set.SelectOnScreen(kEntityTypeCode, host::Variant(std::u16string(kTextFilter)));
    if (set.count() == 0) {
        guard.Delete();
        return;
    }
    const host::IAcadTextStyles styles = hostDoc.TextStyles();
    std::exception_ptr writeError;
    // The texts are written as the window closes, under its hourglass, before the keyboard
    // goes back to English.
    editor.EditTexts(GatherTexts(set, styles, *frmFonts), [&](const std::vector<editors::TextWrite>& texts) {
        try {
            WriteTexts(texts, *frmFonts);
        } catch (...) {
            writeError = std::current_exception();
        }
    });
    guard.Delete();
    if (writeError) std::rethrow_exception(writeError);
}

}  // namespace lumo::server
