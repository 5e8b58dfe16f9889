#pragma once
// A headless form: the forms::Form of the headless backend. The rules of a form (focus, dialog
// keys, key order, layout, the modal run) are the form core's (forms/form_core.h); the headless
// form keeps the window's state in memory and plays the scripted user during a modal run. In
// short, for a character typed into a focused edit line of a form with key preview:
//
//     form OnKeyDown -> control OnKeyDown -> character inserted -> control OnChange
//         -> form OnKeyUp -> control OnKeyUp
//
// The key's character is typed even when a key-down handler cleared the key (the platform has
// queued it by then). Once a handler has ended the modal run, the rest of the keystroke is
// dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/button.h"
#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "forms/form_core.h"
#include "headless/backend.h"
#include "headless/user.h"

namespace lumo::headless {

// What the headless form needs of each control beyond the form core's Widget: the platform
// control's own handling of the user's keys and clicks.
class Widget : public forms::Widget {
public:
    // The control's own handling of a key (after the key-down handlers let it through), of a
    // character, and of a released key.
    virtual void KeyDownDefault(forms::KeyCode, forms::ShiftState) {}
    virtual void CharInput(char16_t) {}
    virtual void KeyUpDefault(forms::KeyCode, forms::ShiftState) {}
    // A mouse click on the control, which the form has checked is visible and enabled.
    virtual void UserClick();
    // The focus has just come by a mouse click (before OnEnter runs).
    virtual void FocusedByMouse() {}
};

class HeadlessForm final : public forms::FormCore {
public:
    HeadlessForm(Backend& backend, const forms::FormOptions& options);
    ~HeadlessForm() override;

    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }
    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    forms::Size ClientSize() const override;
    void SetClientSize(forms::Size size) override;
    bool RightToLeft() const override { return rightToLeft_; }
    void SetRightToLeft(bool rightToLeft) override { rightToLeft_ = rightToLeft; }
    forms::BorderIcons GetBorderIcons() const override { return borderIcons_; }
    void SetBorderIcons(const forms::BorderIcons& icons) override { borderIcons_ = icons; }
    bool Topmost() const override { return topmost_; }
    void SetTopmost(bool topmost) override { topmost_ = topmost; }
    forms::WindowState GetWindowState() const override { return state_; }
    void SetWindowState(forms::WindowState state) override;
    forms::WindowPlacement GetPlacement() const override;
    void SetPlacement(const forms::WindowPlacement& placement) override;
    bool Visible() const override { return visible_; }

    // ---- For the headless controls ----
    Backend& backend() const { return backend_; }
    Widget* FocusedWidget() const { return focused_; }
    // The user's click gives the control the focus (nothing is selected for it).
    void FocusByMouse(Widget& widget);
    // A control's visibility or enabling changed: a focused control that can no longer take
    // the focus loses it.
    void ControlStateChanged(Widget& widget);

    // ---- The user ----
    // A keystroke where the focus is, with the character it types, if any.
    void PressKey(forms::KeyCode key, forms::ShiftState shift, std::optional<char16_t> ch);
    void Perform(Action action);

protected:
    std::unique_ptr<forms::Component> Make(forms::ComponentKind kind, const forms::ControlSpec& spec) override;
    forms::Size ClientAreaOf(const forms::Control* container) const override;
    forms::Widget* NativeFocus() const override { return focused_; }
    void SetNativeFocus(forms::Widget* widget) override { focused_ = dynamic_cast<Widget*>(widget); }
    void EnterModal() override { visible_ = true; }
    void LeaveModal() noexcept override;
    bool NextEvent() override;
    void HideWindow() override { visible_ = false; }

private:
    void Resized();
    void KeyUpPhase(forms::KeyCode key, forms::ShiftState shift);
    Widget& RequireWidget(const Action& action) const;
    template <class T>
    T& Require(const Action& action) const;
    [[noreturn]] void Fail(const Action& action, const std::string& why) const;

    Backend& backend_;
    std::u16string caption_;
    forms::Bounds bounds_;  // the normal (restored) window
    forms::WindowState state_ = forms::WindowState::Normal;
    int placementFlags_ = 0;
    forms::Point minPosition_{-1, -1};
    forms::Point maxPosition_{-1, -1};
    forms::BorderIcons borderIcons_;
    bool sizeable_;
    bool rightToLeft_;
    bool topmost_ = false;

    bool visible_ = false;
    int steps_ = 0;  // user actions in the current modal run
    Widget* focused_ = nullptr;
};

}  // namespace lumo::headless
