#pragma once
// How a command runs an editor, the same for every editor type:
//
//     EditorSession session(frmLtedit, [&] { return std::make_unique<editors::TfrmLtedit>(...); });
//     auto& editor = session.editor();
//     HandOverHost(editor, hostApp, hostDoc);      // iii, iiap, doc: what every editor receives
//     ...                                          // the editor's own hand-over
//     if (session.ShowModal() == forms::ModalResult::Ok) ...
//
// The session creates the editor and stores it in the editor's instance variable before any
// routine of the editor runs (the editor's handlers and its unit's language hook reach the open
// window through that variable), and frees it when the command ends, however it ends: after
// the modal run, after a Cancel, when the command stops before showing it, and when an error
// ends the command part-way.
//
// An editor unit that watches the keyboard language keeps its editors::KeyboardUnit in the
// module, made with the unit's first editor by KeyboardUnitFor.

#include <memory>
#include <utility>

#include "editors/keyboard_mode.h"
#include "forms/modal_result.h"
#include "host/acad.h"
#include "platform/keyboard.h"

namespace lumo::server {

template <class Editor>
class EditorSession {
public:
    // Frees an editor still held in `instance`, then creates a new one with `create()` (which
    // returns std::unique_ptr<Editor>) and stores it there.
    template <class Create>
    EditorSession(std::unique_ptr<Editor>& instance, Create&& create) : instance_(instance) {
        instance_.reset();
        instance_ = std::forward<Create>(create)();
    }
    ~EditorSession() { instance_.reset(); }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    Editor& editor() const { return *instance_; }
    forms::ModalResult ShowModal() const { return instance_->ShowModal(); }

private:
    std::unique_ptr<Editor>& instance_;
};

template <class Editor, class Create>
EditorSession(std::unique_ptr<Editor>&, Create&&) -> EditorSession<Editor>;

// The hand-over fields every editor receives: the host application twice (iii as it is, iiap
// asked for anew; late-bound, both are the same object) and the active document.
template <class Editor>
void HandOverHost(Editor& editor, const host::IAcadApplication& hostApp, const host::IAcadDocument& hostDoc) {
    editor.iii = hostApp;
    editor.doc = hostDoc;
    editor.iiap = hostApp;
}

// The keyboard state of the editor unit whose windows are held in `instance`, made on first use:
// its language hook tells the window open in `instance` (if any) of every layout change, through
// the editor's LanguageChanged. `unit` and `instance` are the module's and outlive the hook.
template <class Editor>
editors::KeyboardUnit& KeyboardUnitFor(std::unique_ptr<editors::KeyboardUnit>& unit, std::unique_ptr<Editor>& instance,
                                       platform::Keyboard& keyboard) {
    if (!unit) {
        unit = std::make_unique<editors::KeyboardUnit>(keyboard);
        unit->langHook.SetNotificationHandler([&instance](platform::LanguageId lang) {
            if (instance) instance->LanguageChanged(lang);
        });
    }
    return *unit;
}

}  // namespace lumo::server
