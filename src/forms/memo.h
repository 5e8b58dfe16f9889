#pragma once
// A multi-line edit control. Its lines are paragraphs: the text is never wrapped into more
// lines than it has line breaks (CR LF).
//
// The line list follows the platform's memo: a text that ends with a line break has no empty
// line after it, so "a\r\nb\r\n" and "a\r\nb" both have the lines "a" and "b", and an empty
// memo has no lines. AddLine appends "text\r\n" (after a line break of its own when the text
// does not end with one).
//
// Alignment is taken in the reading order: Left puts the lines at the start of the reading
// order (the left edge when left to right, the right edge when right to left), Right at its
// end. So a right-to-left memo with the default alignment shows its lines at the right, and
// SetRightToLeft moves them to the other side and back. A memo made on a right-to-left form
// starts right to left. Changing the direction, the alignment or the scroll bars keeps the
// text, the selection and caret, and the undo step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/edit.h"

namespace lumo::forms {

enum class TextAlignment : std::uint8_t { Left, Right, Center };
enum class ScrollBars : std::uint8_t { None, Horizontal, Vertical, Both };

struct TextPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

class Memo : public CustomEdit {
public:
    virtual int LineCount() const = 0;
    // Line `index`, without its line break; std::out_of_range past LineCount.
    virtual std::u16string Line(int index) const = 0;
    // Replaces the text of line `index` (its line break stays); std::out_of_range past
    // LineCount. Like SetSelText: caret after the new text, OnChange when it differs.
    virtual void SetLine(int index, std::u16string_view text) = 0;
    virtual void AddLine(std::u16string_view text) = 0;
    virtual std::vector<std::u16string> Lines() const = 0;
    // The text becomes the lines, each followed by a line break (SetText semantics).
    virtual void SetLines(const std::vector<std::u16string>& lines) = 0;

    // Position of the first character of line `line` (also the line after a final line
    // break); -1 past that.
    virtual int LineIndex(int line) const = 0;
    // The line that holds position `position`.
    virtual int LineFromChar(int position) const = 0;
    // The caret as line and column.
    virtual TextPosition CaretPosition() const = 0;

    // In the reading order (see above); Left by default.
    virtual TextAlignment Alignment() const = 0;
    virtual void SetAlignment(TextAlignment alignment) = 0;
    virtual forms::ScrollBars GetScrollBars() const = 0;
    virtual void SetScrollBars(forms::ScrollBars bars) = 0;
    // Enter inserts a line break (on by default); off, Enter goes to the form's default button.
    virtual bool WantReturns() const = 0;
    virtual void SetWantReturns(bool want) = 0;
    // Tab inserts a tab (off by default); off, Tab moves the focus on.
    virtual bool WantTabs() const = 0;
    virtual void SetWantTabs(bool want) = 0;

    // Suspends redrawing while the program changes many lines (the platform's WM_SETREDRAW);
    // calls nest, and the last EndUpdate redraws. Change events still run.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual bool Updating() const = 0;

    // Drawn as stored: each line's characters go left to right in the order the text holds
    // them, with none of the platform's bidirectional reordering (for text kept in visual order,
    // as a CAD program's font draws it). The caret, the selection, the arrow keys and the mouse
    // follow that order: position p of a line is p columns from its start. Meant for a fixed-pitch
    // font. Off by default.
    virtual bool DrawnAsStored() const = 0;
    virtual void SetDrawnAsStored(bool asStored) = 0;

    // Runs after a click of the user's (or a drag with the mouse) has placed the caret.
    std::function<void()> OnClick;

protected:
    using CustomEdit::CustomEdit;
};

}  // namespace lumo::forms
