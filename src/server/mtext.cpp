// Mtext: a new multiline text. The user picks its top right corner and gives its line height at
// the host's prompts, then writes its paragraphs in the multiline editor (frmmtext); OK adds it.

#include <memory>
#include <optional>

#include "editors/edi.h"
#include "server/module.h"
#include "server/multiline_texts.h"

namespace lumo::server {

EditorSession<editors::Tfrmmtext> Module::OpenMultilineEditor() {
    forms::Backend& windows = WindowSystem();
    editors::KeyboardUnit& unit = KeyboardUnitFor(edi_, frmmtext, EditorKeyboard());
    return EditorSession(frmmtext, [&] {
        auto editor = std::make_unique<editors::Tfrmmtext>(windows, unit, *frmFonts);
        HandOverHost(*editor, hostApp, hostDoc);
        return editor;
    });
}

CommandResult Module::Mtext() {
    return RunCommand([&] {
        const auto session = OpenMultilineEditor();
        editors::Tfrmmtext& editor = session.editor();
        const std::optional<NewMultilinePlace> place = AskNewMultilinePlace(hostApp, hostDoc, *frmFonts);
        if (!place) return;
        editor.StartNew(place->style.Name(), place->font);
        if (session.ShowModal() == forms::ModalResult::Ok) AddMultilineText(hostApp, hostDoc, *place, editor.NewText());
    });
}

}  // namespace lumo::server
