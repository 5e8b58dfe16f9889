#pragma once
// A part of a form's behaviour that lives outside the editor that built the form: a component
// attached with Form::AddComponent takes part in the form's life at fixed points, whatever the
// editor's own handlers (OnShow, OnClose, OnDestroy) do. The window placement that is restored
// when the form shows and saved when it closes is one.
//
// The form core (form_core.h) runs the hooks, in the order the components were added:
//   * BeforeShow: the window is visible, before the form's own OnShow;
//   * Closed: after OnClose ended normally (the window is about to hide);
//   * BeforeDestroy: when the form is destroyed, before its OnDestroy; the controls still exist.
// An error escaping a hook is shown as any handler's error is and stops only that hook.

namespace lumo::forms {

class Form;

class FormComponent {
public:
    virtual ~FormComponent() = default;
    FormComponent() = default;
    FormComponent(const FormComponent&) = delete;
    FormComponent& operator=(const FormComponent&) = delete;

    virtual void BeforeShow(Form& /*form*/) {}
    virtual void Closed(Form& /*form*/) {}
    virtual void BeforeDestroy(Form& /*form*/) {}
};

}  // namespace lumo::forms
