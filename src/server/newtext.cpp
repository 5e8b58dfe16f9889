// Newtext: the user types a new single-line text into the empty text entity that the calling
// script has placed and names by its handle.

#include "editors/uedit.h"
#include "server/entity_interfaces.h"
#include "server/module.h"

namespace lumo::server {

CommandResult Module::Newtext(std::u16string_view ent) {
    return RunCommand([&] {
        const host::IAcadEntity object = hostDoc.HandleToObject(std::u16string(ent));
        // Before anything is written: a multiline text or an attribute answers every member a
        // text does, so only its class name tells that it is no single-line text.
        const host::IAcadEntity entity = AsEntity(object);
        const host::IAcadText text = AsSingleLineText(entity);
        curEnt = entity;

        const auto session = OpenLineEditor();
        editors::TfrmLtedit& editor = session.editor();
        LineEditorHandOver(editor, text, false);
        editor.oldstr.clear();
        editor.Edit1->Clear();
        editor.ChangeEd();
        const forms::ModalResult closedWith = session.ShowModal();
        if (closedWith == forms::ModalResult::Cancel) {
            // The current line (the text of `ent`, or the last copy made by Next Line) is emptied;
            // the lines above it keep their text. Updated, so the drawing stops showing what was typed.
            const host::IAcadText& current = editor.CurrentEntity();
            current.TextString(std::u16string());
            current.Update();
        }
        RecordChangedFontType(closedWith);
    });
}

}  // namespace lumo::server
