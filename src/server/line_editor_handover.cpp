// The line editor as Newtext and Edit open it: its creation, the hand-over they share, and the
// font type record after it has closed.

#include <memory>

#include "codec/utf8.h"
#include "editors/uedit.h"
#include "fonts/font_file_name.h"
#include "host/automation_error.h"
#include "server/module.h"
#include "storage/file_store.h"

namespace lumo::server {

EditorSession<editors::TfrmLtedit> Module::OpenLineEditor() {
    forms::Backend& windows = WindowSystem();
    editors::KeyboardUnit& unit = KeyboardUnitFor(uedit_, frmLtedit, EditorKeyboard());
    return EditorSession(frmLtedit, [&] { return std::make_unique<editors::TfrmLtedit>(windows, unit, *frmFonts); });
}

void Module::LineEditorHandOver(editors::TfrmLtedit& editor, const host::IAcadText& entity, bool isAttr) {
    HandOverHost(editor, hostApp, hostDoc);
    editor.isAttr = isAttr;
    if (isAttr) {
        editor.att = host::IAcadAttributeReference(entity.object());
    } else {
        editor.ttx = entity;
    }
    editor.eehandle = entity.Handle();
    const std::u16string styleName = entity.StyleName();
    editor.styles = hostDoc.TextStyles();
    editor.cstyle = editor.styles.Item(styleName);
    editor.cfont = editor.cstyle.FontFile();
    frmFonts->UseStyle(editor.cfont, editor.cstyle.TextGenerationFlag(), KeptFont::LookupName);
    oldFntType = frmFonts->cStType;
    guessedFntType.reset();
    editor.cStType = frmFonts->cStType;
    editor.cStBack = frmFonts->cStBack;
    // The font's file name by the rule the lookup keys it by, so the caption names what was looked up.
    editor.form().SetCaption(u"Zovrin Line editor, Style: " + styleName + u"; Font:" + std::u16string(FontFileName(editor.cfont)));
}

// A definition file that cannot be written is the user's machine, not a fault of the add-in:
// the script is told so (E_FAIL, the message naming the file), not of an internal error.
void Module::RecordChangedFontType(forms::ModalResult closedWith) {
    if (frmFonts->cStType == oldFntType) return;
    if (guessedFntType == frmFonts->cStType && closedWith != forms::ModalResult::Ok) return;
    RecordFontType(frmFonts->cStFont, frmFonts->cStType);
}

void Module::RecordFontType(std::u16string_view font, fntType type) {
    try {
        frmFonts->changefnt(font, type);
    } catch (const storage::FileWriteError& e) {
        throw host::AutomationError(host::hr::kFail, Utf8ToUtf16(e.what()).value_or(u"Cannot write the font definition file"));
    }
}

}  // namespace lumo::server
