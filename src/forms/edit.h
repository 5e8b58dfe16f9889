#pragma once
// Text controls: what edit lines, memos and the edit part of combo boxes share (CustomEdit),
// and the edit line (Edit).
//
// Positions count UTF-16 code units from the start of the text; in a memo a line break counts
// as its two characters CR LF. The caret is the moving end of the selection; with nothing
// selected the selection is empty at the caret.

#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace lumo::forms {

class CustomEdit : public Control {
public:
    virtual std::u16string Text() const = 0;
    // Replaces the whole text. The caret goes to the start, nothing is selected and the undo
    // step is forgotten. OnChange runs when the text differs from what was there.
    virtual void SetText(std::u16string_view text) = 0;
    void Clear() { SetText(std::u16string_view()); }

    // Start and length of the selection (the start is always its lower end).
    virtual int SelStart() const = 0;
    // Collapses the selection at `start` (clamped to the text): the caret goes there.
    virtual void SetSelStart(int start) = 0;
    virtual int SelLength() const = 0;
    // Selects `length` characters from SelStart; the caret goes to the end of the selection.
    virtual void SetSelLength(int length) = 0;
    // Selects `length` characters from `start`, the caret at the end.
    void Select(int start, int length) { SetSelStart(start); SetSelLength(length); }
    virtual void SelectAll() = 0;
    virtual int CaretPos() const = 0;

    virtual std::u16string SelText() const = 0;
    // Puts `text` in place of the selection (at the caret when nothing is selected); the caret
    // ends after it, nothing selected. Not undoable. OnChange runs when the text changed.
    virtual void SetSelText(std::u16string_view text) = 0;

    // Read-only: the user cannot change the text (the caret, selection and copying work); the
    // program still can.
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;

    // The control's own one-step undo (an undo after an undo redoes). Typing, deleting, cutting
    // and pasting can be undone; SetText and SetSelText cannot.
    virtual bool CanUndo() const = 0;
    virtual void Undo() = 0;

    // The clipboard commands, as the platform sends them to the control (also from the keys
    // Ctrl+X / Ctrl+C / Ctrl+V, Shift+Delete, Ctrl+Insert, Shift+Insert). When OnCut, OnCopy or
    // OnPaste is set, that handler takes the command over entirely and the control does
    // nothing of its own; otherwise the control cuts, copies or pastes plain UTF-16 text.
    virtual void CutToClipboard() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;

    // Runs after every change of the text, by the user or by the program, once per change; not
    // when an operation leaves the text as it was. Assign nullptr to detach it.
    std::function<void()> OnChange;
    std::function<void()> OnCut;
    std::function<void()> OnCopy;
    std::function<void()> OnPaste;

protected:
    using Control::Control;
};

// A single-line edit control. Line breaks in pasted text end the paste.
class Edit : public CustomEdit {
public:
    // When the edit line gets the focus by the keyboard or from the program (not by a mouse
    // click), all its text is selected. On by default.
    virtual bool AutoSelect() const = 0;
    virtual void SetAutoSelect(bool autoSelect) = 0;

protected:
    using CustomEdit::CustomEdit;
};

}  // namespace lumo::forms
