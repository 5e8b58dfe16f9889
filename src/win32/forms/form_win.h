#pragma once
// Inside the Win32 forms backend: the form window (WinForm, on the form core) and what every
// control shares (WinWidget, and WinControl, which implements forms::Control over it).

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
#include "forms/form_core.h"
#include "forms/widget.h"
#include "forms/message_box.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/window_win.h"
#include "win32/toolkit/handles_win.h"

namespace lumo::win32 {

class WinForm;
class WinTimer;

inline RECT ToRect(const forms::Bounds& b) { return RECT{b.left, b.top, b.left + b.width, b.top + b.height}; }
inline forms::Bounds ToBounds(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The keys Shift, Ctrl and Alt as the message being handled found them.
forms::ShiftState KeyboardShiftState() noexcept;

// What the form needs of each control beyond the forms interface and the form core's Widget.
class WinWidget : public forms::Widget {
public:
    WinWidget(WinForm& form, forms::Control& self) : form_(form), self_(self) {}
    WinWidget(const WinWidget&) = delete;
    WinWidget& operator=(const WinWidget&) = delete;

    HWND hwnd() const noexcept { return hwnd_.get(); }
    forms::Control& self() const noexcept { return self_; }
    WinForm& form() const noexcept { return form_; }
    forms::MessageBoxes& ErrorBoxes() const;

    // forms::Widget
    forms::Control& control() override { return self_; }
    const forms::Control& control() const override { return self_; }
    bool TakesFocus() const override { return static_cast<bool>(hwnd_); }
    void Place(const forms::Bounds& bounds) override;

    // WM_COMMAND and WM_NOTIFY from the control's window (wherever they arrived).
    virtual void Command(WORD /*code*/, WORD /*id*/) {}
    virtual bool Notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // A key-down the control handles beyond its window's own (the grid's rows); true when the
    // key was used.
    virtual bool OwnKey(UINT /*vk*/, forms::ShiftState /*shift*/) { return false; }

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
    // Makes the control's window as a child of the parent its ControlSpec names (or the form);
    // `param` is CreateWindowEx's creation parameter.
    void CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, const forms::ControlSpec& spec,
                     std::u16string_view text = {}, LPVOID param = nullptr);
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

class ThreadWindowsDisabled;

class WinForm final : public forms::FormCore, public Window<WinForm> {
public:
    static constexpr WindowClass kClass{kFormWindowClass, COLOR_BTNFACE, CS_DBLCLKS};

    WinForm(forms::Backend& backend, const forms::FormOptions& options);
    ~WinForm() override;

    HWND hwnd() const noexcept { return hwnd_.get(); }
    forms::MessageBoxes& boxes() const { return backend().messageBoxes(); }
    forms::MessageBoxes& ErrorBoxes() const { return boxes(); }
    HFONT DefaultFont() const noexcept { return font_.get(); }
    // The window a control with this parent goes into.
    HWND ParentWindow(const forms::Control* parent) const;
    UINT NextControlId() { return nextId_++; }
    void Register(WinWidget& widget);
    void Unregister(HWND window);
    // The control a window belongs to (the window or one of its ancestors); null for none.
    WinWidget* WidgetFrom(HWND window) const;
    bool Showing() const { return ::IsWindowVisible(hwnd()) != FALSE; }
    // A timer's identifier on the form's window; WM_TIMER with it goes to the timer.
    UINT_PTR AddTimerId(WinTimer& timer);

    std::u16string Caption() const override;
    void SetCaption(std::u16string_view caption) override;
    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    forms::Size ClientSize() const override;
    void SetClientSize(forms::Size size) override;
    bool RightToLeft() const override { return rightToLeft_; }
    void SetRightToLeft(bool rightToLeft) override;
    forms::BorderIcons GetBorderIcons() const override { return borderIcons_; }
    void SetBorderIcons(const forms::BorderIcons& icons) override;
    bool Topmost() const override;
    void SetTopmost(bool topmost) override;
    forms::WindowState GetWindowState() const override;
    void SetWindowState(forms::WindowState state) override;
    forms::WindowPlacement GetPlacement() const override;
    void SetPlacement(const forms::WindowPlacement& placement) override;
    bool Visible() const override { return Showing(); }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND and WM_NOTIFY that arrived at the form or at a container control.
    bool RouteControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    std::unique_ptr<forms::Component> Make(forms::ComponentKind kind, const forms::ControlSpec& spec) override;
    forms::Size ClientAreaOf(const forms::Control* container) const override;
    forms::Widget* NativeFocus() const override;
    void SetNativeFocus(forms::Widget* widget) override;
    void EnterModal() override;
    void LeaveModal() noexcept override;
    bool NextEvent() override;
    void HideWindow() override;

private:
    DWORD WindowStyle() const;
    DWORD WindowExStyle() const;
    // The modal loop's own handling of a message for this form; true when it is done with it.
    bool PreTranslate(MSG& msg);
    LRESULT AnswerControlQuery(WPARAM wParam, LPARAM lParam) const;

    bool rightToLeft_;
    bool sizeable_;
    forms::BorderIcons borderIcons_;
    forms::WindowState pendingState_ = forms::WindowState::Normal;  // for the next showing
    UINT nextId_ = 100;
    UniqueHfont font_;
    UniqueHwnd hwnd_;
    std::map<HWND, WinWidget*> byWindow_;
    std::map<UINT_PTR, WinTimer*> timers_;
    UINT_PTR nextTimerId_ = 1;
    std::unique_ptr<ThreadWindowsDisabled> others_;  // during a modal run
    bool quit_ = false;                              // a WM_QUIT ended the run: posted again after it
    WPARAM quitCode_ = 0;

    friend class WinTimer;
};

}  // namespace lumo::win32
