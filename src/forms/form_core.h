#pragma once
// The form core: every rule of a form that does not depend on the window system, written once
// for all backends (form.h describes them as the editors see them):
//   * the components it owns, their names and the order they were made in (the tab order);
//   * the layout of aligned controls (aligned_layout.h);
//   * the keyboard focus: which control gets it when the window shows or becomes active again,
//     Tab and Shift+Tab, OnEnter;
//   * the dialog keys (dialog_keys.h) and the order of the key handlers;
//   * the modal run: show, focus, OnActivate, the close protocol (OnClose; an error escaping
//     it keeps the window open), destruction, and the attached form components.
//
// A backend derives its form from FormCore and supplies the platform: the native controls
// (Make), the native focus, the window's client areas, showing and hiding the window, and
// waiting for the next event of a modal run. Its controls implement forms::Widget and call
// back into the core when the platform tells them something (the focus moved, a key arrived,
// a container changed size).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/backend.h"
#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "forms/widget.h"

namespace lumo::forms {

// What a backend makes for Form::Add*.
enum class ComponentKind : std::uint8_t {
    Edit,
    Memo,
    ComboBox,
    ValueGrid,
    Button,
    CheckBox,
    ToolBar,
    ToolButton,
    SpinButton,
    Label,
    Panel,
    StatusBar,
    Timer,
    OpenDialog,
    SaveDialog
};

class FormCore : public Form {
public:
    ~FormCore() override;

    // ---- Form: the parts that are the same everywhere ----
    std::u16string Name() const final { return name_; }
    bool KeyPreview() const final { return keyPreview_; }
    void SetKeyPreview(bool preview) final { keyPreview_ = preview; }
    void Loaded() final;
    ModalResult ShowModal() final;
    ModalResult GetModalResult() const final { return modalResult_; }
    void SetModalResult(ModalResult result) final { modalResult_ = result; }
    void Close() final;
    Control* ActiveControl() const final;
    void SetActiveControl(Control* control) final;
    Component* FindComponent(std::u16string_view name) const final;

    Edit& AddEdit(const ControlSpec& spec) final;
    Memo& AddMemo(const ControlSpec& spec) final;
    ComboBox& AddComboBox(const ControlSpec& spec) final;
    ValueGrid& AddValueGrid(const ControlSpec& spec) final;
    Button& AddButton(const ControlSpec& spec) final;
    CheckBox& AddCheckBox(const ControlSpec& spec) final;
    ToolBar& AddToolBar(const ControlSpec& spec) final;
    ToolButton& AddToolButton(const ControlSpec& spec) final;
    SpinButton& AddSpinButton(const ControlSpec& spec) final;
    Label& AddLabel(const ControlSpec& spec) final;
    Panel& AddPanel(const ControlSpec& spec) final;
    StatusBar& AddStatusBar(const ControlSpec& spec) final;
    Timer& AddTimer(std::u16string_view name) final;
    FileDialog& AddOpenDialog(std::u16string_view name) final;
    FileDialog& AddSaveDialog(std::u16string_view name) final;
    void AddComponent(std::unique_ptr<FormComponent> component) final;

    // ---- For the backend and its controls ----
    Backend& backend() const { return backend_; }
    template <class... Params, class... Args>
    bool Fire(const std::function<void(Params...)>& handler, Args&&... args) {
        return forms::Fire(backend_.messageBoxes(), handler, std::forward<Args>(args)...);
    }
    bool InModalRun() const { return modal_; }
    // The modal run is ending: the rest of the current event is dropped.
    bool Closing() const { return modal_ && modalResult_ != ModalResult::None; }
    // Inside ShowModal's showing steps (before the first OnActivate).
    bool ShowingSteps() const { return showingSteps_; }
    // The controls, in creation order (the tab order).
    const std::vector<Widget*>& widgets() const { return widgets_; }
    Widget* WidgetOf(const Control* control) const;

    // Visible and enabled, with all its parents.
    static bool Reachable(const Control& control);
    // The control can take the focus: of a kind that does, and reachable.
    static bool CanFocus(const Widget& widget);
    // Gives the control the focus as the keyboard or the program does: std::logic_error when
    // the window is hidden or the control cannot take it. Nothing happens when it has it.
    void FocusByKeyboard(Widget& widget);
    // The platform moved the focus (to `now`; null: to no control of the form, which changes
    // nothing): the active control follows, and OnEnter runs for a control new to the focus.
    void NoteFocus(Widget* now);
    // The focused control lost the focus without another taking it (it was disabled or hidden):
    // it gets OnEnter again when the focus comes back.
    void FocusLost() { entered_ = nullptr; }
    // The window became active again: the focus goes back where it was, then OnActivate.
    void Reactivated();

    // Lays out the aligned children of a container (null: the form's client area). The
    // backend calls it again for a container whose size changed.
    void Realign(const Control* container);
    // A control's place, size or visibility changed: its aligned siblings follow.
    void ControlMoved(Widget& widget);
    // The form's client area changed size (a minimized window runs no OnResize).
    void FormResized(bool minimized);

    // A key-down where the focus is: true when it was a dialog key and was used up.
    bool DialogKey(KeyCode key, ShiftState shift);
    // The key-down handlers in the platform's order (the form's with key preview or without a
    // focused control, then the control's). True when the key goes on to the control's own
    // handling: no handler cleared it and the run is not ending.
    bool KeyDownHandlers(Widget* target, KeyCode& key, ShiftState shift);
    // The same for a key-up.
    bool KeyUpHandlers(Widget* target, KeyCode& key, ShiftState shift);

protected:
    FormCore(Backend& backend, const FormOptions& options);

    // Runs the destruction events; the backend's destructor calls it first, while everything
    // of the form still works. Never throws.
    void Destroy() noexcept;
    // The components go, in reverse creation order (children before their parents).
    void DestroyComponents() noexcept;

    // ---- The platform ----
    // A new component of that kind, whose controls implement Widget.
    virtual std::unique_ptr<Component> Make(ComponentKind kind, const ControlSpec& spec) = 0;
    // The size of a container's client area (null: the form's).
    virtual Size ClientAreaOf(const Control* container) const = 0;
    // The control that has the keyboard focus now, if any.
    virtual Widget* NativeFocus() const = 0;
    // Puts the keyboard focus on the control (null: on the form's own window).
    virtual void SetNativeFocus(Widget* widget) = 0;
    // Shows the window for a modal run (the thread's other windows disabled), and hides it
    // again; LeaveModal runs however the run ends.
    virtual void EnterModal() = 0;
    virtual void LeaveModal() noexcept = 0;
    // Waits for the next event of the modal run and handles it. False when the run must end at
    // once, without OnClose (the thread is quitting); the modal result is set then.
    virtual bool NextEvent() = 0;
    // Hides a window that is not in a modal run (Close).
    virtual void HideWindow() = 0;

private:
    template <class T>
    T& AddTyped(ComponentKind kind, const ControlSpec& spec);
    void CheckName(std::u16string_view name) const;
    void CheckParent(const ControlSpec& spec) const;
    // Where the focus goes when the window becomes active: the active control, or else (when
    // no control has it) the first that can take it; the one that had it gets it back quietly.
    void FocusOnActivation();
    void SelectNext(bool forward);
    Button* ButtonForKey(KeyCode key) const;
    // After OnClose: true when it ended normally (the components' Closed ran).
    bool CloseAccepted();
    void RunComponents(void (FormComponent::*hook)(Form&));

    Backend& backend_;
    std::u16string name_;
    FormPosition startPosition_;
    bool keyPreview_;
    bool loaded_ = false;
    bool shownOnce_ = false;
    bool modal_ = false;
    bool showingSteps_ = false;
    bool destroyed_ = false;
    ModalResult modalResult_ = ModalResult::None;
    std::vector<std::unique_ptr<Component>> components_;  // in creation order
    std::vector<Widget*> widgets_;                         // the controls among them
    std::vector<std::unique_ptr<FormComponent>> formComponents_;
    Widget* active_ = nullptr;   // the control that has or will get the focus
    Widget* entered_ = nullptr;  // the control OnEnter last ran for
};

}  // namespace lumo::forms
