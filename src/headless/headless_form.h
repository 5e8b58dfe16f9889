#pragma once
// A headless form: the forms::Form of the headless backend. It owns its components, keeps the
// focus, routes keys in the platform's order, lays out aligned controls and plays the scripted
// user during a modal run. The order of events is the one form.h describes; in short, for a
// character typed into a focused edit line of a form with key preview:
//
//     form OnKeyDown -> control OnKeyDown -> character inserted -> control OnChange
//         -> form OnKeyUp -> control OnKeyUp
//
// Tab, Enter and Esc (and the arrows, in controls that do not take them) are dialog keys: when
// the focused control does not take them they move the focus or click a button before any
// key-down handler, which then never sees them. The key's character is typed even when a
// key-down handler cleared the key (the platform has queued it by then). Once a handler has
// ended the modal run, the rest of the keystroke is dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/button.h"
#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "headless/backend.h"
#include "headless/user.h"

namespace lumo::headless {

// What the headless form needs of each control beyond the forms interface.
class Widget {
public:
    enum class FocusCause : std::uint8_t { Keyboard, Mouse };  // the program's SetFocus counts as keyboard

    virtual ~Widget() = default;
    virtual forms::Control& control() = 0;
    virtual const forms::Control& control() const = 0;

    // A kind of control that takes the focus, and whether Tab stops at it.
    virtual bool Focusable() const { return false; }
    virtual bool TabStop() const { return Focusable(); }
    // The control has just got the focus (before its OnEnter).
    virtual void FocusEntered(FocusCause) {}
    // The control takes this key itself, so it is no dialog key while it has the focus.
    virtual bool WantsKey(forms::KeyCode, forms::ShiftState) const { return false; }
    // The control's own handling of a key (after the key-down handlers let it through), of a
    // character, and of a released key.
    virtual void KeyDownDefault(forms::KeyCode, forms::ShiftState) {}
    virtual void CharInput(char16_t) {}
    virtual void KeyUpDefault(forms::KeyCode, forms::ShiftState) {}
    // A mouse click on the control, which the form has checked is visible and enabled.
    virtual void UserClick();
    // Puts the control in place without laying anything out again (for the aligner).
    virtual void PlaceQuietly(const forms::Bounds& bounds) = 0;
};

class HeadlessForm final : public forms::Form {
public:
    HeadlessForm(Backend& backend, const forms::FormOptions& options);
    ~HeadlessForm() override;

    std::u16string Name() const override { return name_; }
    std::u16string Caption() const override { return caption_; }
    void SetCaption(std::u16string_view caption) override { caption_.assign(caption); }
    forms::Bounds GetBounds() const override;
    void SetBounds(const forms::Bounds& bounds) override;
    forms::Size ClientSize() const override;
    void SetClientSize(forms::Size size) override;
    bool RightToLeft() const override { return rightToLeft_; }
    void SetRightToLeft(bool rightToLeft) override { rightToLeft_ = rightToLeft; }
    bool KeyPreview() const override { return keyPreview_; }
    void SetKeyPreview(bool preview) override { keyPreview_ = preview; }
    forms::BorderIcons GetBorderIcons() const override { return borderIcons_; }
    void SetBorderIcons(const forms::BorderIcons& icons) override { borderIcons_ = icons; }
    bool Topmost() const override { return topmost_; }
    void SetTopmost(bool topmost) override { topmost_ = topmost; }
    forms::WindowState GetWindowState() const override { return state_; }
    void SetWindowState(forms::WindowState state) override;
    forms::WindowPlacement GetPlacement() const override;
    void SetPlacement(const forms::WindowPlacement& placement) override;
    bool Visible() const override { return visible_; }

    void Loaded() override;
    forms::ModalResult ShowModal() override;
    forms::ModalResult GetModalResult() const override { return modalResult_; }
    void SetModalResult(forms::ModalResult result) override { modalResult_ = result; }
    void Close() override;

    forms::Control* ActiveControl() const override { return active_; }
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

    // ---- For the headless controls ----
    Backend& backend() { return backend_; }
    template <class... Params, class... Args>
    bool Fire(const std::function<void(Params...)>& handler, Args&&... args) {
        return forms::Fire(backend_.messageBoxes(), handler, std::forward<Args>(args)...);
    }
    Widget* FocusedWidget() const { return focused_; }
    bool CanFocusWidget(const Widget& widget) const;
    // Visible and enabled, with all its parents.
    static bool Reachable(const forms::Control& control);
    void FocusWidget(Widget& widget, Widget::FocusCause cause);
    // A control's place, visibility or enabling changed.
    void ControlMoved(Widget& widget);
    void ControlStateChanged(Widget& widget);
    const std::vector<Widget*>& widgets() const { return widgets_; }
    // The modal run is ending: the rest of the current user action is dropped.
    bool Closing() const { return modal_ && modalResult_ != forms::ModalResult::None; }

    // ---- The user ----
    // A keystroke where the focus is, with the character it types, if any.
    void PressKey(forms::KeyCode key, forms::ShiftState shift, std::optional<char16_t> ch);
    void Perform(Action action);

private:
    template <class T, class... Extra>
    T& AddControl(const forms::ControlSpec& spec, Extra&&... extra);
    void CheckName(std::u16string_view name) const;
    void Adopt(std::unique_ptr<forms::Component> component);
    void Realign(forms::Control* container);
    void Resized();
    void Activate();
    bool HandleDialogKey(forms::KeyCode key, forms::ShiftState shift);
    void KeyUpPhase(forms::KeyCode key, forms::ShiftState shift);
    void SelectNext(bool forward);
    forms::Button* FindButton(bool cancel) const;
    Widget& RequireWidget(const Action& action) const;
    template <class T>
    T& Require(const Action& action) const;
    [[noreturn]] void Fail(const Action& action, const std::string& why) const;

    Backend& backend_;
    std::u16string name_;
    std::u16string caption_;
    forms::Bounds bounds_;  // the normal (restored) window
    forms::WindowState state_ = forms::WindowState::Normal;
    int placementFlags_ = 0;
    forms::Point minPosition_{-1, -1};
    forms::Point maxPosition_{-1, -1};
    forms::BorderIcons borderIcons_;
    bool sizeable_;
    forms::FormPosition startPosition_;
    bool keyPreview_;
    bool rightToLeft_;
    bool topmost_ = false;

    bool loaded_ = false;
    bool shownOnce_ = false;
    bool visible_ = false;
    bool modal_ = false;
    forms::ModalResult modalResult_ = forms::ModalResult::None;
    Widget* focused_ = nullptr;
    forms::Control* active_ = nullptr;
    std::vector<std::unique_ptr<forms::Component>> components_;
    std::vector<Widget*> widgets_;  // the controls, in creation order
};

}  // namespace lumo::headless
