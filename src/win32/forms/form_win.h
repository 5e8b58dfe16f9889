#pragma once
// Inside the Win32 forms backend: the form window (WinForm) and what every control shares
// (WinWidget, and WinControl, which implements forms::Control over it).

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/backend.h"
#include "forms/button.h"
#include "forms/control.h"
#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "win32/forms/handles_win.h"

namespace lumo::win32 {

class WinForm;
class WinTimer;

inline RECT ToRect(const forms::Bounds& b) { return RECT{b.left, b.top, b.left + b.width, b.top + b.height}; }
inline forms::Bounds ToBounds(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// What the form needs of each control beyond the forms interface.
class WinWidget {
public:
    WinWidget(WinForm& form, forms::Control& self) : form_(form), self_(self) {}
    virtual ~WinWidget() = default;
    WinWidget(const WinWidget&) = delete;
    WinWidget& operator=(const WinWidget&) = delete;

    HWND hwnd() const noexcept { return hwnd_.get(); }
    forms::Control& self() const noexcept { return self_; }
    WinForm& form() const noexcept { return form_; }

    // WM_COMMAND and WM_NOTIFY from the control's window (wherever they arrived).
    virtual void Command(WORD /*code*/, WORD /*id*/) {}
    virtual bool Notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // A kind of control that takes the focus (and Tab stops at).
    virtual bool TakesFocus() const { return true; }
    // The control takes this key itself, so it is no dialog key while it has the focus.
    virtual bool WantsKey(UINT /*vk*/) const { return false; }
    // A key-down the control handles beyond its window's own (the clipboard keys); true when
    // the key was used.
    virtual bool OwnKey(UINT /*vk*/, forms::ShiftState /*shift*/) { return false; }
    // The focus arrived by the keyboard or from the program.
    virtual void FocusedByKeyboard() {}
    virtual forms::Button* AsButton() { return nullptr; }
    // After a change of the window's size, for controls that lay themselves out.
    virtual void ParentResized() {}

    // The forms::Control operations every control shares.
    forms::Bounds BoundsImpl() const;
    void SetBoundsImpl(const forms::Bounds& bounds);
    bool VisibleImpl() const;
    void SetVisibleImpl(bool visible);
    bool EnabledImpl() const;
    void SetEnabledImpl(bool enabled);
    bool RightToLeftImpl() const { return rtl_; }
    virtual void SetRightToLeftImpl(bool rightToLeft);
    forms::Font FontImpl() const { return fontSpec_; }
    void SetFontImpl(const forms::Font& font);
    bool FocusedImpl() const;
    bool CanFocusImpl() const;
    void SetFocusImpl();
    std::u16string hint_;

protected:
    // Makes the control's window as a child of the parent its ControlSpec names (or the form).
    void CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, const forms::ControlSpec& spec,
                     std::u16string_view text = {});
    void ApplyFont();
    DWORD ReadingStyle() const { return rtl_ ? rtlStyle_ : 0; }

    WinForm& form_;
    forms::Control& self_;
    UniqueHwnd hwnd_;
    UniqueHfont font_;
    forms::Font fontSpec_{};
    bool rtl_ = false;
    // What right-to-left adds to the window's extended style: reading order, alignment and the
    // scroll bar's side for text controls; buttons keep their text centred.
    DWORD rtlStyle_ = WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
};

// forms::Control over WinWidget, for each kind of control.
template <class Base>
class WinControl : public Base, public WinWidget {
public:
    WinControl(WinForm& form, const forms::ControlSpec& spec) : Base(spec), WinWidget(form, *this) {}
    forms::Bounds GetBounds() const override { return BoundsImpl(); }
    void SetBounds(const forms::Bounds& bounds) override { SetBoundsImpl(bounds); }
    bool Visible() const override { return VisibleImpl(); }
    void SetVisible(bool visible) override { SetVisibleImpl(visible); }
    bool Enabled() const override { return EnabledImpl(); }
    void SetEnabled(bool enabled) override { SetEnabledImpl(enabled); }
    std::u16string Hint() const override { return hint_; }
    void SetHint(std::u16string_view hint) override { hint_.assign(hint); }
    bool RightToLeft() const override { return RightToLeftImpl(); }
    void SetRightToLeft(bool rightToLeft) override { SetRightToLeftImpl(rightToLeft); }
    forms::Font GetFont() const override { return FontImpl(); }
    void SetFont(const forms::Font& font) override { SetFontImpl(font); }
    bool Focused() const override { return FocusedImpl(); }
    bool CanFocus() const override { return CanFocusImpl(); }
    void SetFocus() override { SetFocusImpl(); }
};

// Creates a font as a LOGFONT describes it; the form's font for an empty name and no size.
HFONT CreateFormsFont(const forms::Font& font, HFONT fallback);

class WinForm final : public forms::Form {
public:
    WinForm(forms::Backend& backend, const forms::FormOptions& options);
    ~WinForm() override;

    HWND hwnd() const noexcept { return hwnd_.get(); }
    forms::MessageBoxes& boxes() const { return backend_.messageBoxes(); }
    forms::Backend& backend() const { return backend_; }
    HFONT DefaultFont() const noexcept { return font_.get(); }
    // The window a control with this parent goes into.
    HWND ParentWindow(const forms::Control* parent) const;
    UINT NextControlId() { return nextId_++; }
    void Register(WinWidget& widget);
    void Unregister(HWND window);
    // The control a window belongs to (the window or one of its ancestors); null for none.
    WinWidget* WidgetFrom(HWND window) const;
    bool Showing() const { return ::IsWindowVisible(hwnd()) != FALSE; }
    bool InModalRun() const { return modal_; }
    // Lays out the aligned children of a window (the form's client area or a panel).
    void LayOut(HWND parent);
    // The keyboard focus went (or may have gone) somewhere: OnEnter for a new control.
    void NoteFocus();
    const std::vector<WinWidget*>& widgets() const { return order_; }

    template <class... Params, class... Args>
    bool Fire(std::function<void(Params...)> handler, Args&&... args) {
        return forms::Fire(boxes(), std::move(handler), std::forward<Args>(args)...);
    }

    std::u16string Name() const override { return name_; }
    std::u16string Caption() const override;
    void SetCaption(std::u16string_view caption) override;
    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    forms::Size ClientSize() const override;
    void SetClientSize(forms::Size size) override;
    bool RightToLeft() const override { return rightToLeft_; }
    void SetRightToLeft(bool rightToLeft) override;
    bool KeyPreview() const override { return keyPreview_; }
    void SetKeyPreview(bool preview) override { keyPreview_ = preview; }
    forms::BorderIcons GetBorderIcons() const override { return borderIcons_; }
    void SetBorderIcons(const forms::BorderIcons& icons) override;
    bool Topmost() const override;
    void SetTopmost(bool topmost) override;
    forms::WindowState GetWindowState() const override;
    void SetWindowState(forms::WindowState state) override;
    forms::WindowPlacement GetPlacement() const override;
    void SetPlacement(const forms::WindowPlacement& placement) override;
    bool Visible() const override { return Showing(); }
    void Loaded() override;
    forms::ModalResult ShowModal() override;
    forms::ModalResult GetModalResult() const override { return modalResult_; }
    void SetModalResult(forms::ModalResult result) override { modalResult_ = result; }
    void Close() override;
    forms::Control* ActiveControl() const override;
    void SetActiveControl(forms::Control* control) override;
    forms::Component* FindComponent(std::u16string_view name) const override;

    forms::Edit& AddEdit(const forms::ControlSpec& spec) override;
    forms::Memo& AddMemo(const forms::ControlSpec& spec) override;
    forms::ComboBox& AddComboBox(const forms::ControlSpec& spec) override;
    forms::ValueGrid& AddValueGrid(const forms::ControlSpec& spec) override;
    forms::Button& AddButton(const forms::ControlSpec& spec) override;
    forms::CheckBox& AddCheckBox(const forms::ControlSpec& spec) override;
    forms::ToolBar& AddToolBar(const forms::ControlSpec& spec) override;
    forms::ToolButton& AddToolButton(const forms::ControlSpec& spec) override;
    forms::SpinButton& AddSpinButton(const forms::ControlSpec& spec) override;
    forms::Label& AddLabel(const forms::ControlSpec& spec) override;
    forms::Panel& AddPanel(const forms::ControlSpec& spec) override;
    forms::StatusBar& AddStatusBar(const forms::ControlSpec& spec) override;
    forms::Timer& AddTimer(std::u16string_view name) override;
    forms::FileDialog& AddOpenDialog(std::u16string_view name) override;
    forms::FileDialog& AddSaveDialog(std::u16string_view name) override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND and WM_NOTIFY that arrived at the form or at a container control.
    bool RouteControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    template <class T, class... Args>
    T& AddControl(const forms::ControlSpec& spec, Args&&... args);
    void CheckName(std::u16string_view name) const;
    DWORD WindowStyle() const;
    DWORD WindowExStyle() const;
    // The modal loop's own handling of a message for this form; true when it is done with it.
    bool PreTranslate(MSG& msg);
    bool DialogKey(WinWidget* widget, UINT vk);
    void MoveFocus(WinWidget* from, bool forward);
    void FocusFirst();
    bool ClickIfUsable(forms::Button* button);
    LRESULT AnswerControlQuery(WPARAM wParam, LPARAM lParam) const;

    forms::Backend& backend_;
    std::u16string name_;
    bool keyPreview_;
    bool rightToLeft_;
    bool sizeable_;
    forms::BorderIcons borderIcons_;
    forms::FormPosition startPosition_;
    bool shownOnce_ = false;
    bool modal_ = false;
    bool showing_ = false;  // inside ShowModal's showing steps: WM_ACTIVATE runs no OnActivate
    forms::WindowState pendingState_ = forms::WindowState::Normal;  // for the next showing
    forms::ModalResult modalResult_ = forms::ModalResult::None;
    UINT nextId_ = 100;
    UniqueHfont font_;
    UniqueHwnd hwnd_;
    std::vector<std::unique_ptr<forms::Component>> components_;  // in creation order
    std::vector<WinWidget*> order_;                              // the controls, in creation order
    std::map<HWND, WinWidget*> byWindow_;
    std::map<UINT_PTR, WinTimer*> timers_;
    UINT_PTR nextTimerId_ = 1;
    WinWidget* active_ = nullptr;  // the control that has or will get the focus
    WinWidget* entered_ = nullptr;  // the last control OnEnter ran for

    friend class WinTimer;
};

}  // namespace lumo::win32
