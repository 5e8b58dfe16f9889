#pragma once
// The text of a headless edit line, memo, combo box or grid cell editor, with its caret and
// selection, edited as the platform's edit control edits it: typing replaces the selection and
// leaves the caret after the typed text, Backspace and Delete remove the selection or one
// character (a line break CR LF as one), Home and End go to the ends of the caret's line.
// Positions are UTF-16 code units; in multi-line text a line break counts two, and no position
// falls between its CR and LF.

#include <optional>
#include <string>
#include <string_view>

namespace lumo::headless {

class TextBuffer {
public:
    explicit TextBuffer(bool multiLine) : multiLine_(multiLine) {}

    const std::u16string& text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }
    bool multiLine() const { return multiLine_; }

    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
    std::u16string SelText() const;

    // Replaces the text: caret at 0, nothing selected, the undo step forgotten.
    void SetText(std::u16string_view text);
    // Selection from `anchor` to `caret`, both clamped to the text.
    void SetSelection(int anchor, int caret);
    void SelectAll() { SetSelection(0, Length()); }

    enum class EditKind {
        Program,  // the program's replacement: cannot be undone, forgets the undo step
        Typing,   // typed characters: a run of them is undone as one
        User      // the user's other changes (paste, cut): undone as one
    };
    // Puts `s` in place of the selection; the caret ends after it. True when the text changed.
    bool ReplaceSelection(std::u16string_view s, EditKind kind);
    bool Backspace();
    bool DeleteForward();

    bool CanUndo() const { return undo_.has_value(); }
    // Swaps the text with the one before the last undoable change (so a second undo redoes).
    bool Undo();

    // Caret keys in logical order: Backward / Forward one character; Up / Down a line (in a
    // single line, the same as Backward / Forward); Home / End of the caret's line. With
    // `extend` the selection's anchor stays.
    // Home and End go to the ends of the caret's line, TextStart and TextEnd to those of the text.
    enum class Move { Backward, Forward, Up, Down, Home, End, TextStart, TextEnd };
    void MoveCaret(Move move, bool extend);

    // Lines as the text's line breaks make them: a text of n line breaks has n + 1.
    int RawLineCount() const;
    int LineIndex(int line) const;  // -1 past the last line
    int LineLength(int line) const;
    int LineFromChar(int position) const;

private:
    struct Snapshot {
        std::u16string text;
        int anchor = 0;
        int caret = 0;
    };
    int Clamp(int position) const;
    void SaveUndo();
    bool Erase(int from, int to);

    bool multiLine_;
    std::u16string text_;
    int anchor_ = 0;
    int caret_ = 0;
    std::optional<Snapshot> undo_;
    bool typingRun_ = false;  // the last change was typing and the caret has not moved since
};

}  // namespace lumo::headless
