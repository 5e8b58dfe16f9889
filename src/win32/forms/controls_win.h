#pragma once
// The controls of the Win32 forms backend, each over a native control.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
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
#include "win32/forms/form_win.h"
#include "win32/forms/subclass_win.h"
#include "win32/forms/window_win.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"

namespace lumo::win32 {

std::u16string WindowText(HWND window);

// What edit lines, memos and combo boxes share: the text, selection, undo and clipboard of
// an EDIT window (the combo box's edit part for a combo box). OnChange runs when the text
// differs from the one OnChange last saw, so it runs once per real change, whichever way the
// change came (EN_CHANGE, or the program's calls, which check after themselves).
template <class Base>
class WinEditBase : public WinControl<Base> {
public:
    using WinControl<Base>::WinControl;

    std::u16string Text() const override { return WindowText(this->hwnd()); }
    void SetText(std::u16string_view text) override {
        ::SetWindowTextW(this->hwnd(), ToWide(text).c_str());
        Send(EM_SETSEL, 0, 0);
        Send(EM_EMPTYUNDOBUFFER, 0, 0);
        CheckChanged();
    }
    int SelStart() const override { return Selection().first; }
    void SetSelStart(int start) override {
        start = std::clamp(start, 0, TextLength());
        Send(EM_SETSEL, static_cast<WPARAM>(start), start);
        Send(EM_SCROLLCARET, 0, 0);
    }
    int SelLength() const override {
        const auto [start, end] = Selection();
        return end - start;
    }
    void SetSelLength(int length) override {
        const int start = SelStart();
        const int end = std::clamp(start + std::max(length, 0), start, TextLength());
        Send(EM_SETSEL, static_cast<WPARAM>(start), end);
        Send(EM_SCROLLCARET, 0, 0);
    }
    void SelectAll() override { Send(EM_SETSEL, 0, -1); }
    int CaretPos() const override {
        const auto [start, end] = Selection();
        if (start == end) return end;
        // The caret sits at one end of the selection; the window knows which by its place.
        POINT caret{};
        if (::GetFocus() == EditWindow() && ::GetCaretPos(&caret) != FALSE) {
            const LRESULT at = Send(EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
            if (at != -1 && static_cast<short>(LOWORD(at)) == caret.x) return start;
        }
        return end;
    }
    std::u16string SelText() const override {
        const auto [start, end] = Selection();
        return Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
    void SetSelText(std::u16string_view text) override {
        Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
        CheckChanged();
    }
    bool ReadOnly() const override { return (::GetWindowLongW(EditWindow(), GWL_STYLE) & ES_READONLY) != 0; }
    void SetReadOnly(bool readOnly) override { Send(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }
    bool CanUndo() const override { return Send(EM_CANUNDO, 0, 0) != 0; }
    void Undo() override {
        Send(EM_UNDO, 0, 0);
        CheckChanged();
    }
    // The clipboard commands go to the window as the platform's messages, and every source of
    // them (the keys, a context menu, a program) meets in EditMessage.
    void CutToClipboard() override { Send(WM_CUT, 0, 0); }
    void CopyToClipboard() override { Send(WM_COPY, 0, 0); }
    void PasteFromClipboard() override { Send(WM_PASTE, 0, 0); }

    // Runs OnChange when the text is not the one it last saw.
    void CheckChanged() {
        std::u16string now = Text();
        if (now == seen_) return;
        seen_ = std::move(now);
        this->form().Fire(this->OnChange);
    }

protected:
    virtual HWND EditWindow() const { return this->hwnd(); }
    // Routes the messages of the edit window (made now, or again) through EditMessage.
    void HookEditWindow() {
        editHook_.Attach(EditWindow(), this->form().boxes(), [this](UINT message, WPARAM wParam, LPARAM lParam) {
            return EditMessage(message, wParam, lParam);
        });
        // An edit control refuses the user's typing beyond 32,767 characters unless told
        // otherwise; a drawing's strings may be longer, and the headless controls have no limit.
        Send(EM_SETLIMITTEXT, 0, 0);
    }
    void UnhookEditWindow() noexcept { editHook_.Detach(); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return ::SendMessageW(EditWindow(), message, wParam, lParam);
    }
    int TextLength() const { return ::GetWindowTextLengthW(this->hwnd()); }
    std::pair<int, int> Selection() const {
        DWORD start = 0;
        DWORD end = 0;
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    void SeeText() { seen_ = Text(); }

    // The edit control reads its alignment and scroll bars only when it is made (Wine reads
    // even the alignment of WS_EX_RIGHT then), so a change of them makes the window again with
    // these styles, in the old one's place in the tab order, with its text, selection and
    // caret, undo step, modified flag, first visible line, font and focus. Not for a combo box,
    // whose edit part is the combo box's own.
    void RemakeWindow(DWORD style, DWORD exStyle) {
        const HWND old = this->hwnd();
        if (old == nullptr) return;
        const std::wstring now = ToWide(Text());
        const auto [start, end] = Selection();
        const int caret = CaretPos();
        const int anchor = caret == start ? end : start;
        const bool focused = ::GetFocus() == old;
        const bool visible = (style & WS_VISIBLE) != 0;
        RECT r{};
        ::GetWindowRect(old, &r);
        ::MapWindowPoints(nullptr, ::GetParent(old), reinterpret_cast<POINT*>(&r), 2);
        const HWND made = ::CreateWindowExW(exStyle, L"EDIT", now.c_str(), style & ~DWORD{WS_VISIBLE}, r.left, r.top, r.right - r.left,
                                            r.bottom - r.top, ::GetParent(old),
                                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(::GetDlgCtrlID(old))), OwnModule(), nullptr);
        if (made == nullptr) throw std::runtime_error("cannot make the edit control again");
        // From here on the old window's notifications reach no control.
        this->form_.Unregister(old);
        UnhookEditWindow();
        ::SendMessageW(made, WM_SETFONT, Send(WM_GETFONT, 0, 0), FALSE);
        // The undo step: the old window's own undo gives the text before it, and the new window
        // makes the same change again as an undoable one.
        if (Send(EM_CANUNDO, 0, 0) != 0) {
            ::SendMessageW(old, EM_UNDO, 0, 0);
            const std::wstring before = ToWide(WindowText(old));
            if (before != now) RedoAsUndoable(made, before, now);
        }
        ::SendMessageW(made, EM_SETMODIFY, Send(EM_GETMODIFY, 0, 0), 0);
        ::SendMessageW(made, EM_SETSEL, static_cast<WPARAM>(anchor), caret);
        if ((style & ES_MULTILINE) != 0) {
            const LRESULT first = Send(EM_GETFIRSTVISIBLELINE, 0, 0) - ::SendMessageW(made, EM_GETFIRSTVISIBLELINE, 0, 0);
            ::SendMessageW(made, EM_LINESCROLL, 0, first);
        }
        ::SetWindowPos(made, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : 0));
        if (focused) ::SetFocus(made);
        this->hwnd_.reset(made);  // the old window goes
        this->form_.Register(*this);
        HookEditWindow();
    }

private:
    // Puts `before` into the new window `made` and changes it into `now` with one undoable
    // replacement of the part between their common start and end.
    static void RedoAsUndoable(HWND made, const std::wstring& before, const std::wstring& now) {
        std::size_t head = 0;
        while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < now.size() - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
            ++tail;
        }
        ::SetWindowTextW(made, before.c_str());
        ::SendMessageW(made, EM_SETSEL, head, static_cast<LPARAM>(before.size() - tail));
        const std::wstring middle = now.substr(head, now.size() - tail - head);
        ::SendMessageW(made, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(middle.c_str()));
    }

    // The clipboard messages, whoever sends them: OnCut, OnCopy or OnPaste takes the command
    // over when set, otherwise the window does its own. The edit's own keys for them are the
    // characters of Ctrl+X / Ctrl+C / Ctrl+V (which it turns into the messages) and Shift+Del,
    // Ctrl+Ins, Shift+Ins (turned into the messages here), so that each acts once. Ctrl+A
    // selects everything (its character is swallowed: no beep, no change).
    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (LRESULT result = 0; OwnEditMessage(message, wParam, lParam, result)) return result;
        return StandardEditMessage(message, wParam, lParam);
    }

protected:
    // A control's own handling of its edit window's messages, ahead of the standard one: true
    // when it took the message, its answer in `result`. It may call StandardEditMessage itself.
    virtual bool OwnEditMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }
    // The edit window's own answer, past every handling of ours (no recursion into EditMessage).
    LRESULT CallEdit(UINT message, WPARAM wParam, LPARAM lParam) const { return editHook_.CallNext(message, wParam, lParam); }

    LRESULT StandardEditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_CUT: return ClipboardCommand(this->OnCut, message, wParam, lParam);
            case WM_COPY: return ClipboardCommand(this->OnCopy, message, wParam, lParam);
            case WM_PASTE: return ClipboardCommand(this->OnPaste, message, wParam, lParam);
            case WM_CHAR:
                if (wParam == kCtrlA) {
                    this->SelectAll();
                    return 0;
                }
                break;
            case WM_KEYDOWN:
                if (const UINT command = ClipboardKey(static_cast<UINT>(wParam), KeyboardShiftState()); command != 0) {
                    ::SendMessageW(editHook_.window(), command, 0, 0);
                    return 0;
                }
                break;
            default: break;
        }
        return editHook_.CallNext(message, wParam, lParam);
    }

private:
    LRESULT ClipboardCommand(const std::function<void()>& takeOver, UINT message, WPARAM wParam, LPARAM lParam) {
        if (takeOver) {
            this->form().Fire(takeOver);
            return 0;
        }
        const LRESULT result = editHook_.CallNext(message, wParam, lParam);
        CheckChanged();
        return result;
    }

    static UINT ClipboardKey(UINT vk, forms::ShiftState shift) {
        const bool ctrlOnly = shift.ctrl && !shift.shift && !shift.alt;
        const bool shiftOnly = shift.shift && !shift.ctrl && !shift.alt;
        if (vk == VK_DELETE && shiftOnly) return WM_CUT;
        if (vk == VK_INSERT && ctrlOnly) return WM_COPY;
        if (vk == VK_INSERT && shiftOnly) return WM_PASTE;
        return 0;
    }

    static constexpr WPARAM kCtrlA = 0x01;
    std::u16string seen_;
    WindowSubclass editHook_;
};

class WinEdit final : public WinEditBase<forms::Edit> {
public:
    WinEdit(WinForm& form, const forms::ControlSpec& spec);
    bool AutoSelect() const override { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) override { autoSelect_ = autoSelect; }
    void Command(WORD code, WORD id) override;
    void FocusedByKeyboard() override;
    void SetRightToLeftImpl(bool rightToLeft) override;

private:
    bool autoSelect_ = true;
};

class WinMemo final : public WinEditBase<forms::Memo> {
public:
    WinMemo(WinForm& form, const forms::ControlSpec& spec);
    void Command(WORD code, WORD id) override;
    bool WantsKey(forms::KeyCode key, forms::ShiftState shift) const override;

    int LineCount() const override;
    std::u16string Line(int index) const override;
    void SetLine(int index, std::u16string_view text) override;
    void AddLine(std::u16string_view text) override;
    std::vector<std::u16string> Lines() const override;
    void SetLines(const std::vector<std::u16string>& lines) override;
    int LineIndex(int line) const override;
    int LineFromChar(int position) const override;
    forms::TextPosition CaretPosition() const override;
    forms::TextAlignment Alignment() const override { return alignment_; }
    void SetAlignment(forms::TextAlignment alignment) override;
    forms::ScrollBars GetScrollBars() const override { return scrollBars_; }
    void SetScrollBars(forms::ScrollBars bars) override;
    bool WantReturns() const override { return wantReturns_; }
    void SetWantReturns(bool want) override { wantReturns_ = want; }
    bool WantTabs() const override { return wantTabs_; }
    void SetWantTabs(bool want) override { wantTabs_ = want; }
    void BeginUpdate() override;
    void EndUpdate() override;
    bool Updating() const override { return updates_ > 0; }
    bool DrawnAsStored() const override { return asStored_.on; }
    void SetDrawnAsStored(bool asStored) override;
    int CaretPos() const override;
    void SetRightToLeftImpl(bool rightToLeft) override;

protected:
    bool OwnEditMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // ---- Drawn as stored ----
    // The edit control keeps the text, the keys, the undo step and the vertical scrolling; it
    // lays out and draws its lines with the platform's bidirectional layout, though, so here the
    // memo paints every line itself by column, answers where a position is (EM_POSFROMCHAR,
    // EM_CHARFROMPOS) and which is under a click by columns too, moves the caret there, and keeps
    // the caret's end of the selection (which the edit control tells only through its own caret).
    struct Columns {
        int width = 8;   // a column: the fixed-pitch font's advance
        int height = 16; // a line
        RECT format{};   // the edit control's formatting rectangle
        int firstLine = 0;
    };
    Columns Measure() const;
    // Where position `position` (in line `line`, which starts at `lineStart` and has `length`
    // characters) is drawn: the left edge of its column and the top of its line.
    POINT ColumnPoint(const Columns& c, int line, int column, int length) const;
    POINT PointOf(int position) const;
    int PositionAt(POINT at) const;
    // After the edit control handled a message: which end of the selection the caret is at,
    // the caret kept in view and put in its column, and the whole memo painted again.
    void FollowEditControl();
    void ReadSelectionEnds();
    void PlaceCaret();
    void PaintAsStored();
    void MouseDown(POINT at, bool shift, bool wholeWord);
    void SelectTo(int anchor, int caret);
    struct AsStored {
        bool on = false;
        int anchor = 0;
        int caret = 0;
        POINT caretShownAt{-1, -1};  // where the caret was last put; elsewhere, the edit control moved it
        int xScroll = 0;             // pixels the lines are moved to keep the caret in view
        bool dragging = false;
        bool following = false;      // FollowEditControl is running: its own messages are not followed
    } asStored_;

    // Where each line starts, and where a line after a final line break would.
    std::vector<int> LineStarts() const;
    // The window's styles for the alignment (as shown) and scroll bars.
    DWORD StyleBits() const;
    void Restyle();
    forms::TextAlignment alignment_ = forms::TextAlignment::Left;
    forms::ScrollBars scrollBars_ = forms::ScrollBars::None;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    int updates_ = 0;
};

class WinComboBox final : public WinEditBase<forms::ComboBox> {
public:
    WinComboBox(WinForm& form, const forms::ControlSpec& spec);
    void Command(WORD code, WORD id) override;
    bool WantsKey(forms::KeyCode key, forms::ShiftState shift) const override;
    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    void SetRightToLeftImpl(bool rightToLeft) override;
    // Tab selects the edit part's text, as in the platform's dialogs: typing then replaces it.
    void FocusedByKeyboard() override { SelectAll(); }

    std::vector<std::u16string> Items() const override { return items_; }
    void SetItems(const std::vector<std::u16string>& items) override;
    void AddItem(std::u16string_view item) override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;

protected:
    HWND EditWindow() const override;

private:
    std::vector<std::u16string> items_;
    int editHeight_ = 0;
};

class WinButton final : public WinControl<forms::Button> {
public:
    WinButton(WinForm& form, const forms::ControlSpec& spec);
    std::u16string Caption() const override { return WindowText(hwnd()); }
    void SetCaption(std::u16string_view caption) override { ::SetWindowTextW(hwnd(), ToWide(caption).c_str()); }
    bool Default() const override { return default_; }
    void SetDefault(bool isDefault) override;
    bool Cancel() const override { return cancel_; }
    void SetCancel(bool isCancel) override { cancel_ = isCancel; }
    forms::ModalResult GetModalResult() const override { return result_; }
    void SetModalResult(forms::ModalResult result) override { result_ = result; }
    void Click() override;
    void Command(WORD code, WORD id) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    forms::ModalResult result_ = forms::ModalResult::None;
};

class WinCheckBox final : public WinControl<forms::CheckBox> {
public:
    WinCheckBox(WinForm& form, const forms::ControlSpec& spec);
    std::u16string Caption() const override { return WindowText(hwnd()); }
    void SetCaption(std::u16string_view caption) override { ::SetWindowTextW(hwnd(), ToWide(caption).c_str()); }
    bool Checked() const override;
    void SetChecked(bool checked) override;
    void Command(WORD code, WORD id) override;

private:
    bool seen_ = false;
};

class WinLabel final : public WinControl<forms::Label> {
public:
    WinLabel(WinForm& form, const forms::ControlSpec& spec);
    std::u16string Caption() const override { return WindowText(hwnd()); }
    void SetCaption(std::u16string_view caption) override { ::SetWindowTextW(hwnd(), ToWide(caption).c_str()); }
    bool TakesFocus() const override { return false; }
};

// A window of our own class that hands its controls' notifications to the form and lays out
// its aligned children when its size changes.
class WinPanel final : public WinControl<forms::Panel>, public Window<WinPanel> {
public:
    static constexpr WindowClass kClass{L"LumoPanel", COLOR_BTNFACE};

    WinPanel(WinForm& form, const forms::ControlSpec& spec);
    std::u16string Caption() const override { return WindowText(hwnd()); }
    void SetCaption(std::u16string_view caption) override;
    bool TakesFocus() const override { return false; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    HFONT shownFont_ = nullptr;  // WM_SETFONT's, owned by whoever set it
};

class WinToolButton;

class WinToolBar final : public WinControl<forms::ToolBar> {
public:
    WinToolBar(WinForm& form, const forms::ControlSpec& spec);
    bool TakesFocus() const override { return false; }
    void Command(WORD code, WORD id) override;
    bool Notify(const NMHDR& header, LRESULT& result) override;
    // Appends a button; returns its command identifier.
    int Append(WinToolButton& button);
    WinToolButton* ButtonById(int id) const;
    const std::vector<WinToolButton*>& buttons() const { return buttons_; }

private:
    LRESULT BarMessage(UINT message, WPARAM wParam, LPARAM lParam);
    UniqueHimagelist images_;
    WindowSubclass children_;
    std::vector<WinToolButton*> buttons_;
};

class WinToolButton final : public WinControl<forms::ToolButton> {
public:
    WinToolButton(WinForm& form, const forms::ControlSpec& spec);
    int id() const { return id_; }
    WinToolBar& bar() const { return *bar_; }

    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    bool CanFocus() const override { return false; }
    bool Focused() const override { return false; }
    void SetFocus() override;
    bool TakesFocus() const override { return false; }

    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override;
    int ImageIndex() const override { return image_; }
    void SetImageIndex(int index) override;
    forms::ToolButtonStyle Style() const override { return style_; }
    void SetStyle(forms::ToolButtonStyle style) override;
    bool Grouped() const override { return grouped_; }
    void SetGrouped(bool grouped) override { grouped_ = grouped; }
    bool AllowAllUp() const override { return allowAllUp_; }
    void SetAllowAllUp(bool allow) override { allowAllUp_ = allow; }
    bool Down() const override;
    void SetDown(bool down) override;
    void Click() override { form().Fire(OnClick); }

    // The user's click (the tool bar's WM_COMMAND): the group's rules, then OnClick.
    void UserClick();

private:
    void Check(bool down);
    void ReleaseGroup();
    LRESULT SendBar(UINT message, WPARAM wParam, LPARAM lParam) const;

    WinToolBar* bar_;
    int id_ = -1;
    std::u16string caption_;
    int image_ = -1;
    forms::ToolButtonStyle style_ = forms::ToolButtonStyle::Button;
    bool grouped_ = false;
    bool allowAllUp_ = false;
};

class WinSpinButton final : public WinControl<forms::SpinButton> {
public:
    WinSpinButton(WinForm& form, const forms::ControlSpec& spec);
    bool TakesFocus() const override { return false; }
    bool Notify(const NMHDR& header, LRESULT& result) override;
};

class WinStatusBar final : public WinControl<forms::StatusBar> {
public:
    WinStatusBar(WinForm& form, const forms::ControlSpec& spec);
    bool TakesFocus() const override { return false; }
    void SetPanelWidths(const std::vector<int>& widths) override;
    int PanelCount() const override { return static_cast<int>(widths_.size()); }
    int PanelWidth(int index) const override;
    std::u16string PanelText(int index) const override;
    void SetPanelText(int index, std::u16string_view text) override;
    void FormResized() override;

private:
    void CheckIndex(int index) const;
    std::vector<int> widths_;
    std::vector<std::u16string> texts_;
};

// A timer on the form's window (SetTimer / WM_TIMER).
class WinTimer final : public forms::Timer {
public:
    WinTimer(WinForm& form, std::u16string_view name);
    ~WinTimer() override;
    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    void Elapsed();

private:
    void Restart();
    WinForm& form_;
    UINT_PTR id_;
    int interval_ = 1000;
    bool enabled_ = false;
};

class WinFileDialog final : public forms::FileDialog {
public:
    WinFileDialog(WinForm& form, std::u16string_view name, forms::FileDialogKind kind);
    forms::FileDialogKind Kind() const override { return kind_; }
    std::u16string Filter() const override { return filter_; }
    void SetFilter(std::u16string_view filter) override { filter_.assign(filter); }
    std::u16string FileName() const override { return fileName_; }
    void SetFileName(std::u16string_view fileName) override { fileName_.assign(fileName); }
    bool Execute() override;

private:
    WinForm& form_;
    forms::FileDialogKind kind_;
    std::u16string filter_;
    std::u16string fileName_;
};

}  // namespace lumo::win32
