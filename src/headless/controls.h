#pragma once
// The headless controls, timers and file dialogs. They keep their state in memory and behave
// like the platform's controls in what the editors rely on; headless_form.h routes the user's
// keys and clicks to them.

#include <string>
#include <string_view>
#include <vector>

#include "forms/button.h"
#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/edit.h"
#include "forms/file_dialog.h"
#include "forms/label.h"
#include "forms/memo.h"
#include "forms/panel.h"
#include "forms/spin_button.h"
#include "forms/status_bar.h"
#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "forms/value_grid.h"
#include "forms/value_grid_model.h"
#include "headless/clock.h"
#include "headless/headless_form.h"
#include "headless/text_buffer.h"

namespace lumo::headless {

// What every headless control keeps: place, visibility, enabling, hint, direction, font.
template <class Interface>
class ControlBase : public Interface, public Widget {
public:
    ControlBase(HeadlessForm& form, const forms::ControlSpec& spec)
        : Interface(spec), form_(form), bounds_(spec.bounds), rightToLeft_(form.RightToLeft()) {}

    forms::Control& control() override { return *this; }
    const forms::Control& control() const override { return *this; }
    // A container whose size changes lays out its own aligned children, as a window does.
    void Place(const forms::Bounds& bounds) override {
        const bool resized = bounds.width != bounds_.width || bounds.height != bounds_.height;
        bounds_ = bounds;
        if (resized) form_.Realign(this);
    }

    forms::Bounds GetBounds() const override { return bounds_; }
    void SetBounds(const forms::Bounds& bounds) override {
        Place(bounds);
        form_.ControlMoved(*this);
    }
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        if (visible == visible_) return;
        visible_ = visible;
        form_.ControlStateChanged(*this);
    }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        form_.ControlStateChanged(*this);
    }
    std::u16string Hint() const override { return hint_; }
    void SetHint(std::u16string_view hint) override { hint_.assign(hint); }
    bool RightToLeft() const override { return rightToLeft_; }
    void SetRightToLeft(bool rightToLeft) override { rightToLeft_ = rightToLeft; }
    forms::Font GetFont() const override { return font_; }
    void SetFont(const forms::Font& font) override { font_ = font; }
    bool Focused() const override { return form_.FocusedWidget() == this; }
    bool CanFocus() const override { return forms::FormCore::CanFocus(*this); }
    void SetFocus() override { form_.FocusByKeyboard(*this); }

protected:
    HeadlessForm& form_;

private:
    forms::Bounds bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool rightToLeft_;
    std::u16string hint_;
    forms::Font font_;
};

// The text controls: edit line, memo, the edit part of a combo box.
template <class Interface>
class TextControl : public ControlBase<Interface> {
public:
    TextControl(HeadlessForm& form, const forms::ControlSpec& spec, bool multiLine)
        : ControlBase<Interface>(form, spec), buffer_(multiLine) {}

    std::u16string Text() const override { return buffer_.text(); }
    void SetText(std::u16string_view text) override {
        if (text == buffer_.text()) return;
        buffer_.SetText(text);
        TextChanged();
    }
    int SelStart() const override { return buffer_.SelStart(); }
    void SetSelStart(int start) override { buffer_.SetSelection(start, start); }
    int SelLength() const override { return buffer_.SelLength(); }
    void SetSelLength(int length) override {
        const int start = buffer_.SelStart();
        buffer_.SetSelection(start, start + (length > 0 ? length : 0));
    }
    void SelectAll() override { buffer_.SelectAll(); }
    int CaretPos() const override { return buffer_.Caret(); }
    std::u16string SelText() const override { return buffer_.SelText(); }
    void SetSelText(std::u16string_view text) override { Edited(buffer_.ReplaceSelection(text, TextBuffer::EditKind::Program)); }
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    bool CanUndo() const override { return buffer_.CanUndo(); }
    void Undo() override { Edited(buffer_.Undo()); }

    void CutToClipboard() override {
        if (this->OnCut) {
            this->form_.Fire(this->OnCut);
            return;
        }
        if (readOnly_ || buffer_.SelLength() == 0) return;
        this->form_.backend().clipboard().SetText(buffer_.SelText());
        Edited(buffer_.ReplaceSelection(u"", TextBuffer::EditKind::User));
    }
    void CopyToClipboard() override {
        if (this->OnCopy) {
            this->form_.Fire(this->OnCopy);
            return;
        }
        if (buffer_.SelLength() > 0) this->form_.backend().clipboard().SetText(buffer_.SelText());
    }
    void PasteFromClipboard() override {
        if (this->OnPaste) {
            this->form_.Fire(this->OnPaste);
            return;
        }
        auto& clipboard = this->form_.backend().clipboard();
        if (readOnly_ || !clipboard.HasText()) return;
        std::u16string text = clipboard.Text();
        if (!buffer_.multiLine()) text = text.substr(0, text.find_first_of(u"\r\n"));
        Edited(buffer_.ReplaceSelection(text, TextBuffer::EditKind::User));
    }

    // ---- Widget ----
    bool TakesFocus() const override { return true; }

    void KeyDownDefault(forms::KeyCode key, forms::ShiftState shift) override {
        namespace vk = forms::vk;
        using Move = TextBuffer::Move;
        // In a right-to-left control the left arrow moves on in logical order. (The platform
        // moves by the direction of the run at the caret; for text of one direction that is
        // the same.)
        const bool rtl = this->RightToLeft();
        switch (key) {
            case vk::Delete:
                if (shift.shift) {
                    CutToClipboard();
                } else if (!readOnly_) {
                    Edited(buffer_.DeleteForward());
                }
                break;
            case vk::Insert:
                if (shift.ctrl) CopyToClipboard();
                if (shift.shift) PasteFromClipboard();
                break;
            case vk::Home: buffer_.MoveCaret(shift.ctrl ? Move::TextStart : Move::Home, shift.shift); break;
            case vk::End: buffer_.MoveCaret(shift.ctrl ? Move::TextEnd : Move::End, shift.shift); break;
            case vk::Left: buffer_.MoveCaret(rtl ? Move::Forward : Move::Backward, shift.shift); break;
            case vk::Right: buffer_.MoveCaret(rtl ? Move::Backward : Move::Forward, shift.shift); break;
            case vk::Up: buffer_.MoveCaret(Move::Up, shift.shift); break;
            case vk::Down: buffer_.MoveCaret(Move::Down, shift.shift); break;
            default: break;
        }
    }

    void CharInput(char16_t ch) override {
        switch (ch) {
            case 0x01: buffer_.SelectAll(); return;    // Ctrl+A
            case 0x03: CopyToClipboard(); return;      // Ctrl+C
            case 0x16: PasteFromClipboard(); return;   // Ctrl+V
            case 0x18: CutToClipboard(); return;       // Ctrl+X
            case 0x1A:                                 // Ctrl+Z
                if (!readOnly_) Undo();
                return;
            case 0x08:
                if (!readOnly_) Edited(buffer_.Backspace());
                return;
            case u'\r':
                if (AcceptsReturn()) Type(u"\r\n");
                return;
            case u'\t':
                if (AcceptsTab()) Type(u"\t");
                return;
            default:
                if (ch < 0x20 || ch == 0x7F) return;
                Type(std::u16string_view(&ch, 1));
        }
    }

protected:
    virtual bool AcceptsReturn() const { return false; }
    virtual bool AcceptsTab() const { return false; }
    virtual void TextChanged() { this->form_.Fire(this->OnChange); }
    void Edited(bool changed) {
        if (changed) TextChanged();
    }
    void Type(std::u16string_view text) {
        if (!readOnly_) Edited(buffer_.ReplaceSelection(text, TextBuffer::EditKind::Typing));
    }

    TextBuffer buffer_;
    bool readOnly_ = false;
};

class HeadlessEdit final : public TextControl<forms::Edit> {
public:
    HeadlessEdit(HeadlessForm& form, const forms::ControlSpec& spec) : TextControl(form, spec, false) {}
    bool AutoSelect() const override { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) override { autoSelect_ = autoSelect; }
    void FocusedByKeyboard() override {
        if (autoSelect_) buffer_.SelectAll();
    }
    void UserClick() override;

private:
    bool autoSelect_ = true;
};

class HeadlessMemo final : public TextControl<forms::Memo> {
public:
    HeadlessMemo(HeadlessForm& form, const forms::ControlSpec& spec) : TextControl(form, spec, true) {}

    int LineCount() const override;
    std::u16string Line(int index) const override;
    void SetLine(int index, std::u16string_view text) override;
    void AddLine(std::u16string_view text) override;
    std::vector<std::u16string> Lines() const override;
    void SetLines(const std::vector<std::u16string>& lines) override;
    int LineIndex(int line) const override { return buffer_.LineIndex(line); }
    int LineFromChar(int position) const override { return buffer_.LineFromChar(position); }
    forms::TextPosition CaretPosition() const override;
    forms::TextAlignment Alignment() const override { return alignment_; }
    void SetAlignment(forms::TextAlignment alignment) override { alignment_ = alignment; }
    forms::ScrollBars GetScrollBars() const override { return scrollBars_; }
    void SetScrollBars(forms::ScrollBars bars) override { scrollBars_ = bars; }
    bool WantReturns() const override { return wantReturns_; }
    void SetWantReturns(bool want) override { wantReturns_ = want; }
    bool WantTabs() const override { return wantTabs_; }
    void SetWantTabs(bool want) override { wantTabs_ = want; }
    void BeginUpdate() override { ++updateDepth_; }
    void EndUpdate() override;
    bool Updating() const override { return updateDepth_ > 0; }
    bool DrawnAsStored() const override { return drawnAsStored_; }
    void SetDrawnAsStored(bool asStored) override { drawnAsStored_ = asStored; }

    bool WantsKey(forms::KeyCode key, forms::ShiftState shift) const override;
    void UserClick() override;

protected:
    bool AcceptsReturn() const override { return wantReturns_; }
    bool AcceptsTab() const override { return wantTabs_; }

private:
    void CheckLine(int index) const;

    forms::TextAlignment alignment_ = forms::TextAlignment::Left;
    forms::ScrollBars scrollBars_ = forms::ScrollBars::None;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    int updateDepth_ = 0;
    bool drawnAsStored_ = false;  // nothing is drawn here: kept for the program to read
};

class HeadlessComboBox final : public TextControl<forms::ComboBox> {
public:
    HeadlessComboBox(HeadlessForm& form, const forms::ControlSpec& spec) : TextControl(form, spec, false) {}
    std::vector<std::u16string> Items() const override { return items_; }
    void SetItems(const std::vector<std::u16string>& items) override;
    void AddItem(std::u16string_view item) override { items_.emplace_back(item); }
    int ItemIndex() const override { return itemIndex_; }
    void SetItemIndex(int index) override;
    void FocusedByKeyboard() override { buffer_.SelectAll(); }
    void UserClick() override { form_.FocusByMouse(*this); }

protected:
    void TextChanged() override;

private:
    std::vector<std::u16string> items_;
    int itemIndex_ = -1;
    bool choosing_ = false;
};

class HeadlessValueGrid final : public ControlBase<forms::ValueGrid> {
public:
    HeadlessValueGrid(HeadlessForm& form, const forms::ControlSpec& spec) : ControlBase(form, spec) {}

    void SetTitles(std::u16string_view keyTitle, std::u16string_view valueTitle) override;
    void SetColWidths(int keyWidth, int valueWidth) override;
    void SetRowHeight(int height) override { rowHeight_ = height; }
    forms::ValueGridOptions Options() const override { return model_.Options(); }
    void SetOptions(const forms::ValueGridOptions& options) override { model_.SetOptions(options); }
    int RowCount() const override { return model_.RowCount(); }
    std::u16string Cell(int col, int row) const override { return model_.Cell(col, row); }
    void SetCell(int col, int row, std::u16string_view text) override;
    int InsertRow(std::u16string_view key, std::u16string_view value, bool append) override;
    void DeleteRow(int row) override;
    bool RowReadOnly(int row) const override { return model_.RowReadOnly(row); }
    void SetRowReadOnly(int row, bool readOnly) override { model_.SetRowReadOnly(row, readOnly); }
    int Row() const override { return model_.Row(); }
    void SetRow(int row) override;
    int Col() const override { return model_.Col(); }
    void SetCol(int col) override;

    bool TakesFocus() const override { return true; }
    void FocusedByKeyboard() override { editor_.SelectAll(); }
    void FocusedByMouse() override { editor_.SelectAll(); }
    void UserClick() override { form_.FocusByMouse(*this); }
    void KeyDownDefault(forms::KeyCode key, forms::ShiftState shift) override;
    void CharInput(char16_t ch) override;

private:
    // The current cell's text into its editor, all selected.
    void LoadEditor();
    void StoreEditor(bool changed);
    // A change the user tried in a read-only row: refused with a beep.
    void Refuse() const;

    int colWidths_[2] = {150, 150};
    int rowHeight_ = 18;
    forms::ValueGridModel model_;
    TextBuffer editor_{false};
};

class HeadlessButton final : public ControlBase<forms::Button> {
public:
    using ControlBase::ControlBase;
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }
    bool Default() const override { return default_; }
    void SetDefault(bool isDefault) override { default_ = isDefault; }
    bool Cancel() const override { return cancel_; }
    void SetCancel(bool isCancel) override { cancel_ = isCancel; }
    forms::ModalResult GetModalResult() const override { return result_; }
    void SetModalResult(forms::ModalResult result) override { result_ = result; }
    void Click() override;

    bool TakesFocus() const override { return true; }
    void UserClick() override;
    void KeyUpDefault(forms::KeyCode key, forms::ShiftState shift) override;

private:
    std::u16string caption_;
    bool default_ = false;
    bool cancel_ = false;
    forms::ModalResult result_ = forms::ModalResult::None;
};

class HeadlessCheckBox final : public ControlBase<forms::CheckBox> {
public:
    using ControlBase::ControlBase;
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override;

    bool TakesFocus() const override { return true; }
    void UserClick() override;
    void KeyUpDefault(forms::KeyCode key, forms::ShiftState shift) override;

private:
    std::u16string caption_;
    bool checked_ = false;
};

class HeadlessToolBar final : public ControlBase<forms::ToolBar> {
public:
    using ControlBase::ControlBase;
};

class HeadlessToolButton final : public ControlBase<forms::ToolButton> {
public:
    using ControlBase::ControlBase;
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }
    int ImageIndex() const override { return imageIndex_; }
    void SetImageIndex(int index) override { imageIndex_ = index; }
    forms::ToolButtonStyle Style() const override { return style_; }
    void SetStyle(forms::ToolButtonStyle style) override { style_ = style; }
    bool Grouped() const override { return grouped_; }
    void SetGrouped(bool grouped) override { grouped_ = grouped; }
    bool AllowAllUp() const override { return allowAllUp_; }
    void SetAllowAllUp(bool allow) override { allowAllUp_ = allow; }
    bool Down() const override { return down_; }
    void SetDown(bool down) override;
    void Click() override { form_.Fire(OnClick); }

    void UserClick() override;

private:
    bool InGroup() const { return grouped_ && style_ == forms::ToolButtonStyle::Check; }
    void ReleaseOthersInGroup();

    std::u16string caption_;
    int imageIndex_ = -1;
    forms::ToolButtonStyle style_ = forms::ToolButtonStyle::Button;
    bool grouped_ = false;
    bool allowAllUp_ = false;
    bool down_ = false;
};

class HeadlessSpinButton final : public ControlBase<forms::SpinButton> {
public:
    using ControlBase::ControlBase;
};

class HeadlessLabel final : public ControlBase<forms::Label> {
public:
    using ControlBase::ControlBase;
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }

private:
    std::u16string caption_;
};

class HeadlessPanel final : public ControlBase<forms::Panel> {
public:
    using ControlBase::ControlBase;
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }

private:
    std::u16string caption_;
};

class HeadlessStatusBar final : public ControlBase<forms::StatusBar> {
public:
    using ControlBase::ControlBase;
    void SetPanelWidths(const std::vector<int>& widths) override;
    int PanelCount() const override { return static_cast<int>(widths_.size()); }
    int PanelWidth(int index) const override;
    std::u16string PanelText(int index) const override;
    void SetPanelText(int index, std::u16string_view text) override;

private:
    std::size_t Check(int index) const;
    std::vector<int> widths_;
    std::vector<std::u16string> texts_;
};

class HeadlessTimer final : public forms::Timer {
public:
    HeadlessTimer(HeadlessForm& form, std::u16string_view name);
    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;

private:
    void Update();
    int interval_ = 1000;
    bool enabled_ = false;
    ClockTimer timer_;
};

class HeadlessFileDialog final : public forms::FileDialog {
public:
    HeadlessFileDialog(HeadlessForm& form, std::u16string_view name, forms::FileDialogKind kind)
        : FileDialog(std::u16string(name)), form_(form), kind_(kind) {}
    forms::FileDialogKind Kind() const override { return kind_; }
    std::u16string Filter() const override { return filter_; }
    void SetFilter(std::u16string_view filter) override { filter_.assign(filter); }
    std::u16string FileName() const override { return fileName_; }
    void SetFileName(std::u16string_view fileName) override { fileName_.assign(fileName); }
    bool Execute() override { return form_.backend().AnswerFileDialog(*this); }

private:
    HeadlessForm& form_;
    forms::FileDialogKind kind_;
    std::u16string filter_;
    std::u16string fileName_;
};

}  // namespace lumo::headless
