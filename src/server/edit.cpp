// Edit: edits a picked (or, by USERI1 = 1, a named) annotation in the editor its class name
// routes it to: a single-line text or an attribute in the line editor, a block reference's
// attributes in the attribute editor, a multiline text in the multiline editor.

#include <memory>
#include <span>

#include "editors/edi.h"
#include "editors/type_guess.h"
#include "editors/uGrid.h"
#include "editors/uedit.h"
#include "server/attribute_texts.h"
#include "server/entity_interfaces.h"
#include "server/module.h"
#include "server/multiline_texts.h"

namespace lumo::server {

CommandResult Module::Edit() {
    return RunCommand([&] {
        const std::int32_t mode = hostDoc.GetVariable(u"USERI1").AsInt();
        host::IAcadEntity object;
        // Guarded steps: a failure ends the command silently.
        try {
            if (mode == 1) {
                object = hostDoc.HandleToObject(hostDoc.GetVariable(u"USERS1").AsString());
            } else {
                const host::IAcadUtility utility = hostDoc.Utility();
                // The host leaves ERRNO as the last failure set it: cleared first, so what it
                // says after the pick is about the pick.
                try {
                    hostDoc.SetVariable(u"ERRNO", host::Variant(std::int16_t{0}));
                } catch (const host::AutomationError&) {
                    // A host that keeps ERRNO to itself: it is read as it is.
                }
                host::Pick pick;
                try {
                    pick = mode == 0 ? utility.GetEntity(std::u16string(kSelectTextPrompt))
                                     : utility.GetSubEntity(std::u16string(kSelectAttributePrompt));
                } catch (const host::AutomationError&) {
                    // The host fails a pick that found nothing as it fails Esc and Enter; its
                    // ERRNO tells them apart.
                    if (hostDoc.GetVariable(u"ERRNO").AsInt() == kErrnoPickFailed) utility.Prompt(std::u16string(kNothingSelected));
                    return;
                }
                if (!pick.entity) {
                    utility.Prompt(std::u16string(kNothingSelected));
                    return;
                }
                object = pick.entity;
            }
        } catch (const host::AutomationError&) {
            return;
        }
        curEnt = AsEntity(object);  // not guarded: an object that is no entity fails the command
        std::u16string className;
        try {
            className = curEnt.EntityName();
        } catch (const host::AutomationError&) {
            return;
        }
        if (mode != 0 && mode != 1 && className != acdb::kAttribute) {
            hostDoc.Utility().Prompt(std::u16string(kNotAttribute));
            return;
        }
        if (className == acdb::kText || className == acdb::kAttribute) {
            EditLine(className == acdb::kAttribute);
        } else if (className == acdb::kBlockReference) {
            EditBlockReference();
        } else if (className == acdb::kMText) {
            EditMultiline();
        } else {
            hostDoc.Utility().Prompt(std::u16string(kNotAnnotation));
        }
    });
}

// "AcDbText" and "AcDbAttribute": the line editor on curEnt, as a text or as an attribute.
void Module::EditLine(bool isAttr) {
    const auto session = OpenLineEditor();
    editors::TfrmLtedit& editor = session.editor();
    LineEditorHandOver(editor, host::IAcadText(curEnt.object()), isAttr);
    // Placing the text must not write it back into the entity.
    editor.Edit1->OnChange = nullptr;
    editor.oldstr = editor.CurrentEntity().TextString();
    if (const auto guessed = editors::StartInGuessedType(*frmFonts, std::span(&editor.oldstr, 1))) {
        guessedFntType = guessed;
        editor.cStType = *guessed;
        editor.ShowTypeGuessed();
    }
    editor.Edit1->SetText(frmFonts->AcadToEditWin(editor.oldstr));
    editor.ChangeEd();
    const forms::ModalResult closedWith = session.ShowModal();
    if (closedWith == forms::ModalResult::Cancel) {
        // Cancel undoes only the line being edited. Without Next Line that is the picked entity,
        // which gets its stored string back exactly. After Next Line the lines above are
        // complete and the current line is a copy the editor made: it is emptied, as Newtext's
        // Cancel empties its line, rather than given the original text again. Updated, so the
        // drawing shows the restored text rather than the edits.
        const host::IAcadText& current = editor.CurrentEntity();
        current.TextString(editor.NextLineDone() ? std::u16string() : editor.oldstr);
        current.Update();
    }
    RecordChangedFontType(closedWith);
    hostDoc.reset();
    hostApp.reset();
}

// "AcDbBlockReference": the attribute editor on all the block's attributes. A block without
// attributes is told so in a warning box; the editor made for it goes unseen.
void Module::EditBlockReference() {
    forms::Backend& windows = WindowSystem();
    platform::Keyboard& keyboard = EditorKeyboard();
    const EditorSession session(frmGrid, [&] { return std::make_unique<editors::TfrmGrid>(windows, keyboard, *frmFonts); });
    editors::TfrmGrid& editor = session.editor();
    HandOverHost(editor, hostApp, hostDoc);
    const host::IAcadBlockReference block(curEnt.object());
    if (!block.HasAttributes()) {
        if (services_.messageBoxes) {
            services_.messageBoxes->Show(forms::MessageRequest{std::u16string(kBlockWithoutAttributes), std::u16string(forms::kAppTitle),
                                                               forms::MsgButtons::Ok, forms::MsgIcon::Warning});
        }
        return;
    }
    const ReadBlock read = ReadBlockAttributes(hostApp, block, *frmFonts);
    // The window writes back as it closes (unless Cancel), and once more here after OK.
    editor.EditBlock(read.block, [this, &editor, doc = read.doc] { WriteAttributeValues(hostApp, doc, editor, *frmFonts); });
    if (session.ShowModal() != forms::ModalResult::Ok) return;
    editor.update();
    for (const auto& g : editor.guessedStyles) RecordFontType(g.font, g.type);
}

// "AcDbMText": the multiline editor on the text, its paragraphs one per line.
void Module::EditMultiline() {
    const auto session = OpenMultilineEditor();
    editors::Tfrmmtext& editor = session.editor();
    const host::IAcadMText text(curEnt.object());
    editor.FillMemo(ReadMultilineText(hostDoc, text, *frmFonts));
    if (session.ShowModal() != forms::ModalResult::Ok) return;
    WriteMultilineText(hostApp, text, editor.EditedText());
    if (editor.guessedType) RecordFontType(editor.cfont, *editor.guessedType);
}

}  // namespace lumo::server
