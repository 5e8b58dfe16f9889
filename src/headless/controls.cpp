#include "headless/controls.h"

#include <algorithm>
#include <stdexcept>

#include "codec/utf8.h"
#include "forms/dialog_keys.h"

namespace lumo::headless {

namespace {
constexpr std::u16string_view kLineBreak = u"\r\n";
}

// ---- Mouse clicks: a click into a text control puts the caret at the end of its text ----

void HeadlessEdit::UserClick() {
    form_.FocusByMouse(*this);
    buffer_.SetSelection(buffer_.Length(), buffer_.Length());
}

void HeadlessMemo::UserClick() {
    form_.FocusByMouse(*this);
    buffer_.SetSelection(buffer_.Length(), buffer_.Length());
    form_.Fire(OnClick);
}

// ---- Memo ----

int HeadlessMemo::LineCount() const {
    const int raw = buffer_.RawLineCount();
    return buffer_.LineLength(raw - 1) == 0 ? raw - 1 : raw;
}

void HeadlessMemo::CheckLine(int index) const {
    if (index < 0 || index >= LineCount()) throw std::out_of_range("memo line " + std::to_string(index) + " does not exist");
}

std::u16string HeadlessMemo::Line(int index) const {
    CheckLine(index);
    return buffer_.text().substr(static_cast<std::size_t>(buffer_.LineIndex(index)), static_cast<std::size_t>(buffer_.LineLength(index)));
}

void HeadlessMemo::SetLine(int index, std::u16string_view text) {
    CheckLine(index);
    const int start = buffer_.LineIndex(index);
    buffer_.SetSelection(start, start + buffer_.LineLength(index));
    Edited(buffer_.ReplaceSelection(text, TextBuffer::EditKind::Program));
}

void HeadlessMemo::AddLine(std::u16string_view text) {
    const auto& all = buffer_.text();
    const bool atLineStart = all.empty() || (all.size() >= 2 && std::u16string_view(all).substr(all.size() - 2) == kLineBreak);
    std::u16string insert;
    if (atLineStart) {
        insert.append(text).append(kLineBreak);
    } else {
        insert.append(kLineBreak).append(text);
    }
    buffer_.SetSelection(buffer_.Length(), buffer_.Length());
    Edited(buffer_.ReplaceSelection(insert, TextBuffer::EditKind::Program));
}

// One pass over the text (asking line by line would scan it once per line).
std::vector<std::u16string> HeadlessMemo::Lines() const {
    std::vector<std::u16string> lines;
    const std::u16string& text = buffer_.text();
    std::size_t start = 0;
    for (std::size_t at = text.find(kLineBreak); at != std::u16string::npos; at = text.find(kLineBreak, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + kLineBreak.size();
    }
    // A text that ends with a line break has no empty line after it.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void HeadlessMemo::SetLines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) text.append(line).append(kLineBreak);
    SetText(text);
}

forms::TextPosition HeadlessMemo::CaretPosition() const {
    const int line = buffer_.LineFromChar(buffer_.Caret());
    return {line, buffer_.Caret() - buffer_.LineIndex(line)};
}

void HeadlessMemo::EndUpdate() {
    if (updateDepth_ == 0) throw std::logic_error("EndUpdate without BeginUpdate on " + Utf16ToUtf8(Name()));
    --updateDepth_;
}

bool HeadlessMemo::WantsKey(forms::KeyCode key, forms::ShiftState) const { return forms::MemoWantsKey(key, wantReturns_, wantTabs_); }

// ---- Combo box ----

void HeadlessComboBox::SetItems(const std::vector<std::u16string>& items) {
    items_ = items;
    itemIndex_ = -1;
}

void HeadlessComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) throw std::out_of_range("combo box item " + std::to_string(index) + " does not exist");
    choosing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{choosing_};
    itemIndex_ = index;
    SetText(index < 0 ? std::u16string() : items_[static_cast<std::size_t>(index)]);
}

void HeadlessComboBox::TextChanged() {
    if (!choosing_) {
        const auto found = std::find(items_.begin(), items_.end(), buffer_.text());
        itemIndex_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }
    form_.Fire(OnChange);
}

// ---- Value grid ----

void HeadlessValueGrid::SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) {
    model_.SetCell(0, 0, keyTitle);
    model_.SetCell(1, 0, valueTitle);
}

void HeadlessValueGrid::SetColWidths(int keyWidth, int valueWidth) {
    colWidths_[0] = keyWidth;
    colWidths_[1] = valueWidth;
}

void HeadlessValueGrid::SetCell(int col, int row, std::u16string_view text) {
    model_.SetCell(col, row, text);
    if (row == model_.Row() && col == model_.Col()) LoadEditor();
}

int HeadlessValueGrid::InsertRow(std::u16string_view key, std::u16string_view value, bool append) {
    const int row = model_.InsertRow(key, value, append);
    LoadEditor();
    return row;
}

void HeadlessValueGrid::DeleteRow(int row) {
    model_.DeleteRow(row);
    LoadEditor();
}

void HeadlessValueGrid::Refuse() const { form_.backend().Beep(); }

void HeadlessValueGrid::SetRow(int row) {
    model_.SetRow(row);
    LoadEditor();
}

void HeadlessValueGrid::SetCol(int col) {
    model_.SetCol(col);
    LoadEditor();
}

void HeadlessValueGrid::LoadEditor() {
    editor_.SetText(model_.Cell(model_.Col(), model_.Row()));
    editor_.SelectAll();
}

void HeadlessValueGrid::StoreEditor(bool changed) {
    if (changed) model_.SetCurrentCell(editor_.text());
}

void HeadlessValueGrid::KeyDownDefault(forms::KeyCode key, forms::ShiftState shift) {
    namespace vk = forms::vk;
    using Move = TextBuffer::Move;
    switch (model_.UserKey(key, shift)) {
        case forms::GridKeyOutcome::Changed: LoadEditor(); return;
        case forms::GridKeyOutcome::Unchanged: return;
        case forms::GridKeyOutcome::NotMine: break;
    }
    const bool rtl = RightToLeft();
    switch (key) {
        case vk::Left: editor_.MoveCaret(rtl ? Move::Forward : Move::Backward, shift.shift); break;
        case vk::Right: editor_.MoveCaret(rtl ? Move::Backward : Move::Forward, shift.shift); break;
        case vk::Home: editor_.MoveCaret(Move::Home, shift.shift); break;
        case vk::End: editor_.MoveCaret(Move::End, shift.shift); break;
        case vk::Delete:
            if (model_.RefusesDelete(shift)) {
                Refuse();
            } else if (model_.Editable()) {
                StoreEditor(editor_.DeleteForward());
            }
            break;
        default: break;
    }
}

void HeadlessValueGrid::CharInput(char16_t ch) {
    if (model_.RefusesCharacter(ch)) {
        Refuse();
    } else if (!model_.Editable()) {
        return;
    } else if (ch == 0x08) {
        StoreEditor(editor_.Backspace());
    } else if (ch >= 0x20 && ch != 0x7F) {
        StoreEditor(editor_.ReplaceSelection(std::u16string_view(&ch, 1), TextBuffer::EditKind::Typing));
    }
}

// ---- Buttons ----

// As the platform's buttons: the form's modal result first, then the click handler.
void HeadlessButton::Click() {
    form_.SetModalResult(result_);
    form_.Fire(OnClick);
}

void HeadlessButton::UserClick() {
    form_.FocusByMouse(*this);
    if (!form_.Closing()) Click();
}

void HeadlessButton::KeyUpDefault(forms::KeyCode key, forms::ShiftState shift) {
    if (key == forms::vk::Space && shift.None()) Click();
}

void HeadlessCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    form_.Fire(OnClick);
}

void HeadlessCheckBox::UserClick() {
    form_.FocusByMouse(*this);
    if (!form_.Closing()) SetChecked(!checked_);
}

void HeadlessCheckBox::KeyUpDefault(forms::KeyCode key, forms::ShiftState shift) {
    if (key == forms::vk::Space && shift.None()) SetChecked(!checked_);
}

// ---- Tool buttons ----

void HeadlessToolButton::SetDown(bool down) {
    if (down == down_) return;
    down_ = down;
    if (down_ && InGroup()) ReleaseOthersInGroup();
}

// The group: the unbroken run of grouped check buttons around this one among the children of
// its tool bar, in creation order.
void HeadlessToolButton::ReleaseOthersInGroup() {
    std::vector<HeadlessToolButton*> run;
    bool seenSelf = false;
    for (forms::Widget* w : form_.widgets()) {
        if (w->control().Parent() != Parent()) continue;
        auto* button = dynamic_cast<HeadlessToolButton*>(w);
        if (button != nullptr && button->InGroup()) {
            run.push_back(button);
            seenSelf = seenSelf || button == this;
            continue;
        }
        if (seenSelf) break;
        run.clear();
    }
    for (HeadlessToolButton* other : run) {
        if (other != this) other->down_ = false;
    }
}

void HeadlessToolButton::UserClick() {
    if (style_ == forms::ToolButtonStyle::Separator) return;
    if (style_ == forms::ToolButtonStyle::Check && !(InGroup() && down_ && !allowAllUp_)) SetDown(!down_);
    form_.Fire(OnClick);
}

// ---- Status bar ----

void HeadlessStatusBar::SetPanelWidths(const std::vector<int>& widths) {
    widths_ = widths;
    texts_.assign(widths.size(), std::u16string());
}

std::size_t HeadlessStatusBar::Check(int index) const {
    if (index < 0 || index >= PanelCount()) throw std::out_of_range("status panel " + std::to_string(index) + " does not exist");
    return static_cast<std::size_t>(index);
}

int HeadlessStatusBar::PanelWidth(int index) const { return widths_[Check(index)]; }
std::u16string HeadlessStatusBar::PanelText(int index) const { return texts_[Check(index)]; }
void HeadlessStatusBar::SetPanelText(int index, std::u16string_view text) { texts_[Check(index)].assign(text); }

// ---- Timer ----

HeadlessTimer::HeadlessTimer(HeadlessForm& form, std::u16string_view name)
    : Timer(std::u16string(name)), timer_(form.backend().clock(), [this, &form] { form.Fire(OnTimer); }) {}

void HeadlessTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();
}

void HeadlessTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void HeadlessTimer::Update() {
    if (enabled_ && interval_ > 0) {
        timer_.Start(interval_);
    } else {
        timer_.Stop();
    }
}

}  // namespace lumo::headless
