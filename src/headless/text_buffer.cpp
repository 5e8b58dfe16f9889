#include "headless/text_buffer.h"

#include <algorithm>
#include <utility>

namespace lumo::headless {

namespace {
constexpr std::u16string_view kLineBreak = u"\r\n";
}

std::u16string TextBuffer::SelText() const {
    return text_.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

int TextBuffer::Clamp(int position) const {
    position = std::clamp(position, 0, Length());
    // Never between the CR and LF of a line break.
    if (multiLine_ && position > 0 && position < Length() && text_[static_cast<std::size_t>(position) - 1] == u'\r' &&
        text_[static_cast<std::size_t>(position)] == u'\n') {
        --position;
    }
    return position;
}

void TextBuffer::SetText(std::u16string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
    undo_.reset();
    typingRun_ = false;
}

void TextBuffer::SetSelection(int anchor, int caret) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
    typingRun_ = false;
}

void TextBuffer::SaveUndo() { undo_ = Snapshot{text_, anchor_, caret_}; }

bool TextBuffer::ReplaceSelection(std::u16string_view s, EditKind kind) {
    const int start = SelStart();
    const int length = SelLength();
    if (std::u16string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)) == s) {
        // The same text again: the caret moves past it, the text stays as it was.
        anchor_ = caret_ = start + length;
        typingRun_ = false;
        return false;
    }
    switch (kind) {
        case EditKind::Program:
            undo_.reset();
            typingRun_ = false;
            break;
        case EditKind::Typing:
            if (!typingRun_ || length != 0) SaveUndo();
            break;
        case EditKind::User:
            SaveUndo();
            typingRun_ = false;
            break;
    }
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), s);
    anchor_ = caret_ = start + static_cast<int>(s.size());
    typingRun_ = kind == EditKind::Typing;
    return true;
}

bool TextBuffer::Erase(int from, int to) {
    if (from >= to) return false;
    SaveUndo();
    typingRun_ = false;
    text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    anchor_ = caret_ = from;
    return true;
}

bool TextBuffer::Backspace() {
    if (SelLength() > 0) return Erase(SelStart(), SelStart() + SelLength());
    if (caret_ == 0) return false;
    int from = caret_ - 1;
    if (multiLine_ && from > 0 && text_[static_cast<std::size_t>(from)] == u'\n' && text_[static_cast<std::size_t>(from) - 1] == u'\r') --from;
    return Erase(from, caret_);
}

bool TextBuffer::DeleteForward() {
    if (SelLength() > 0) return Erase(SelStart(), SelStart() + SelLength());
    if (caret_ >= Length()) return false;
    int to = caret_ + 1;
    if (multiLine_ && text_.compare(static_cast<std::size_t>(caret_), 2, kLineBreak) == 0) ++to;
    return Erase(caret_, to);
}

bool TextBuffer::Undo() {
    if (!undo_) return false;
    Snapshot current{text_, anchor_, caret_};
    const bool changed = current.text != undo_->text;
    text_ = std::move(undo_->text);
    anchor_ = undo_->anchor;
    caret_ = undo_->caret;
    undo_ = std::move(current);
    typingRun_ = false;
    return changed;
}

void TextBuffer::MoveCaret(Move move, bool extend) {
    int to = caret_;
    if (!multiLine_ && move == Move::Up) move = Move::Backward;
    if (!multiLine_ && move == Move::Down) move = Move::Forward;
    switch (move) {
        case Move::Backward:
            if (to > 0) {
                --to;
                if (multiLine_ && to > 0 && text_[static_cast<std::size_t>(to)] == u'\n' && text_[static_cast<std::size_t>(to) - 1] == u'\r') --to;
            }
            break;
        case Move::Forward:
            if (to < Length()) {
                to += multiLine_ && text_.compare(static_cast<std::size_t>(to), 2, kLineBreak) == 0 ? 2 : 1;
            }
            break;
        case Move::Home:
            to = LineIndex(LineFromChar(caret_));
            break;
        case Move::End: {
            const int line = LineFromChar(caret_);
            to = LineIndex(line) + LineLength(line);
            break;
        }
        case Move::TextStart: to = 0; break;
        case Move::TextEnd: to = Length(); break;
        case Move::Up:
        case Move::Down: {
            const int line = LineFromChar(caret_);
            const int target = move == Move::Up ? line - 1 : line + 1;
            if (target >= 0 && target < RawLineCount()) {
                const int column = caret_ - LineIndex(line);
                to = LineIndex(target) + std::min(column, LineLength(target));
            }
            break;
        }
    }
    caret_ = Clamp(to);
    if (!extend) anchor_ = caret_;
    typingRun_ = false;
}

int TextBuffer::RawLineCount() const {
    if (!multiLine_) return 1;
    int count = 1;
    for (std::size_t at = text_.find(kLineBreak); at != std::u16string::npos; at = text_.find(kLineBreak, at + 2)) ++count;
    return count;
}

int TextBuffer::LineIndex(int line) const {
    if (line < 0) return -1;
    if (!multiLine_) return line == 0 ? 0 : -1;
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) {
        at = text_.find(kLineBreak, at);
        if (at == std::u16string::npos) return -1;
        at += 2;
    }
    return static_cast<int>(at);
}

int TextBuffer::LineLength(int line) const {
    const int start = LineIndex(line);
    if (start < 0) return 0;
    if (!multiLine_) return Length();
    const std::size_t end = text_.find(kLineBreak, static_cast<std::size_t>(start));
    return static_cast<int>((end == std::u16string::npos ? text_.size() : end) - static_cast<std::size_t>(start));
}

int TextBuffer::LineFromChar(int position) const {
    if (!multiLine_) return 0;
    position = std::clamp(position, 0, Length());
    int line = 0;
    for (std::size_t at = text_.find(kLineBreak); at != std::u16string::npos && at + 2 <= static_cast<std::size_t>(position);
         at = text_.find(kLineBreak, at + 2)) {
        ++line;
    }
    return line;
}

}  // namespace lumo::headless
