#pragma once
// A top-level window of an editor, the owner of its controls, timers and file dialogs.
//
// An editor creates the form through the Backend, adds its controls (each with its designer
// name, so that scenarios can reach it), sets its handlers and calls Loaded, which runs
// OnCreate. The command then shows it with ShowModal, which returns the modal result.
//
// Event order, as on the platform's forms:
//   * Loaded: OnCreate.
//   * ShowModal: the components' BeforeShow, OnShow (the window is visible), the focus goes to
//     the active control (or the first control that takes the focus; its OnEnter), then
//     OnActivate. OnActivate runs again whenever the window becomes active again. Each showing
//     gives the focus afresh.
//   * A key with key preview on: the dialog keys first (Tab moves the focus, Enter clicks the
//     focused or default button, Esc the cancel button, unless Ctrl or Alt is held or the
//     focused control takes the key itself, as a memo takes Enter; see dialog_keys.h); a key
//     used that way is seen by no key-down handler. The system keys (those pressed with Alt,
//     and Alt itself) reach the handlers as any other key does.
//     Otherwise: form OnKeyDown, control OnKeyDown, the control's own handling of the key
//     (Delete, caret keys), its character (typed into the control, whose OnChange runs), form
//     OnKeyUp, control OnKeyUp. Without key preview the form's handlers are left out (they run
//     alone when no control has the focus).
//   * A modal run ends once the modal result is not None after an event: OnClose runs, then
//     the components' Closed, then the window is hidden and ShowModal returns. An error
//     escaping OnClose resets the modal result to None and the window stays open.
//   * Destruction: the components' BeforeDestroy, OnDestroy, then the controls go. An editor
//     whose OnDestroy handler uses its own members makes sure the form is destroyed before them.
//
// The rules above live once, in the form core (form_core.h), which both backends build on.
//
// An error that escapes any event handler is shown in a message box (see event_dispatch.h) and
// goes no further: the window stays open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/component.h"
#include "forms/control.h"
#include "forms/form_component.h"
#include "forms/geometry.h"
#include "forms/keys.h"
#include "forms/modal_result.h"

namespace lumo::forms {

class Button;
class CheckBox;
class ComboBox;
class Edit;
class FileDialog;
class Label;
class Memo;
class Panel;
class SpinButton;
class StatusBar;
class Timer;
class ToolBar;
class ToolButton;
class ValueGrid;

// Title-bar buttons; the close box comes with the system menu.
struct BorderIcons {
    bool systemMenu = true;
    bool minimize = true;
    bool maximize = true;
    friend bool operator==(const BorderIcons&, const BorderIcons&) = default;
};

// Where the window first appears: at its designed position, or centred (a form without an
// owner has no main form to centre on, so MainFormCenter centres on the screen too).
enum class FormPosition : std::uint8_t { Designed, ScreenCenter, MainFormCenter };

enum class WindowState : std::uint8_t { Normal, Minimized, Maximized };

// The platform's window placement: show command (1 normal, 2 minimized, 3 maximized, and the
// platform's other numbers), flags, the minimized and maximized positions and the normal
// (restored) rectangle.
struct WindowPlacement {
    int flags = 0;
    int showCmd = 1;
    Point minPosition{-1, -1};
    Point maxPosition{-1, -1};
    Rect normalPosition{};
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

struct FormOptions {
    std::u16string name{};  // the form name ("frmLtedit"), also the settings key
    std::u16string caption{};
    Point position{};  // the window's left top corner on the screen
    Size clientSize{};
    BorderIcons borderIcons{};
    bool sizeable = true;  // the user can resize the window
    FormPosition startPosition = FormPosition::Designed;
    bool keyPreview = false;
    bool rightToLeft = false;
    bool scaled = true;  // scaled to the screen's pixel density (platform backend only)
};

class Form {
public:
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    virtual std::u16string Name() const = 0;
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(std::u16string_view caption) = 0;

    // The whole window on the screen. Changing the size runs OnResize (after the aligned
    // controls are laid out again); so does the user's resizing.
    virtual Bounds GetBounds() const = 0;
    virtual void SetBounds(const Bounds& bounds) = 0;
    int Left() const { return GetBounds().left; }
    int Top() const { return GetBounds().top; }
    int Width() const { return GetBounds().width; }
    int Height() const { return GetBounds().height; }
    void SetWidth(int width) { auto b = GetBounds(); b.width = width; SetBounds(b); }
    void SetHeight(int height) { auto b = GetBounds(); b.height = height; SetBounds(b); }
    virtual Size ClientSize() const = 0;
    virtual void SetClientSize(Size size) = 0;
    int ClientWidth() const { return ClientSize().width; }
    int ClientHeight() const { return ClientSize().height; }

    virtual bool RightToLeft() const = 0;
    virtual void SetRightToLeft(bool rightToLeft) = 0;
    virtual bool KeyPreview() const = 0;
    virtual void SetKeyPreview(bool preview) = 0;
    virtual BorderIcons GetBorderIcons() const = 0;
    virtual void SetBorderIcons(const BorderIcons& icons) = 0;
    // In the topmost band of the window order (placed after HWND_TOPMOST at its current
    // position and size), or back in the normal band.
    virtual bool Topmost() const = 0;
    virtual void SetTopmost(bool topmost) = 0;

    virtual forms::WindowState GetWindowState() const = 0;
    virtual void SetWindowState(forms::WindowState state) = 0;
    virtual WindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;

    virtual bool Visible() const = 0;

    // The form and its controls are complete: runs OnCreate. Call it once, at the end of
    // building the form.
    virtual void Loaded() = 0;
    // Shows the window modally and runs its message loop until the modal result is set.
    // std::logic_error when the window is already visible.
    virtual forms::ModalResult ShowModal() = 0;
    virtual forms::ModalResult GetModalResult() const = 0;
    // During a modal run, a result other than None ends the run after the current event.
    virtual void SetModalResult(forms::ModalResult result) = 0;
    // As the close box: a modal window ends with Cancel.
    virtual void Close() = 0;

    // The control that has (or, while the window is hidden, will get) the focus.
    virtual Control* ActiveControl() const = 0;
    virtual void SetActiveControl(Control* control) = 0;

    // Any component of the form by its designer name; null when there is none.
    virtual Component* FindComponent(std::u16string_view name) const = 0;
    // The component `name` as a T; std::out_of_range when there is none, std::invalid_argument
    // when it is of another kind.
    template <class T>
    T& Find(std::u16string_view name) const;

    // Controls. Names must be unique in the form (std::invalid_argument otherwise); a parent
    // must be a control of this form.
    virtual Edit& AddEdit(const ControlSpec& spec) = 0;
    virtual Memo& AddMemo(const ControlSpec& spec) = 0;
    virtual ComboBox& AddComboBox(const ControlSpec& spec) = 0;
    virtual ValueGrid& AddValueGrid(const ControlSpec& spec) = 0;
    virtual Button& AddButton(const ControlSpec& spec) = 0;
    virtual CheckBox& AddCheckBox(const ControlSpec& spec) = 0;
    virtual ToolBar& AddToolBar(const ControlSpec& spec) = 0;
    virtual ToolButton& AddToolButton(const ControlSpec& spec) = 0;
    virtual SpinButton& AddSpinButton(const ControlSpec& spec) = 0;
    virtual Label& AddLabel(const ControlSpec& spec) = 0;
    virtual Panel& AddPanel(const ControlSpec& spec) = 0;
    virtual StatusBar& AddStatusBar(const ControlSpec& spec) = 0;
    // Components without a window.
    virtual Timer& AddTimer(std::u16string_view name) = 0;
    virtual FileDialog& AddOpenDialog(std::u16string_view name) = 0;
    virtual FileDialog& AddSaveDialog(std::u16string_view name) = 0;

    // Attaches a component to the form's life (see form_component.h); the form owns it.
    virtual void AddComponent(std::unique_ptr<FormComponent> component) = 0;

    // The form's own handlers (the editor's); attached components run at their own points
    // beside them.
    std::function<void()> OnCreate;
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    KeyHandler OnKeyDown;
    KeyHandler OnKeyUp;
    std::function<void()> OnResize;
    std::function<void()> OnClose;
    std::function<void()> OnDestroy;

protected:
    Form() = default;
};

namespace detail {
[[noreturn]] void ThrowNoComponent(const Form& form, std::u16string_view name);
[[noreturn]] void ThrowWrongKind(const Form& form, std::u16string_view name);
}  // namespace detail

template <class T>
T& Form::Find(std::u16string_view name) const {
    Component* found = FindComponent(name);
    if (found == nullptr) detail::ThrowNoComponent(*this, name);
    auto* typed = dynamic_cast<T*>(found);
    if (typed == nullptr) detail::ThrowWrongKind(*this, name);
    return *typed;
}

}  // namespace lumo::forms
