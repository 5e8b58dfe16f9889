#pragma once
// What the form core (form_core.h) needs of every control of a backend beyond forms::Control.
// Each backend's controls implement it next to the platform's own parts.

#include "forms/control.h"
#include "forms/geometry.h"
#include "forms/keys.h"

namespace lumo::forms {

class Widget {
public:
    virtual ~Widget() = default;
    virtual Control& control() = 0;
    virtual const Control& control() const = 0;

    // A kind of control that takes the keyboard focus; Tab stops at each of them.
    virtual bool TakesFocus() const { return false; }
    // The control takes this key itself, so it is no dialog key while the control has the focus
    // (a memo takes Enter).
    virtual bool WantsKey(KeyCode /*key*/, ShiftState /*shift*/) const { return false; }
    // The focus has just come by the keyboard or from the program (before OnEnter runs).
    virtual void FocusedByKeyboard() {}
    // Puts the control in place for the aligner, without laying anything out again itself
    // (the backend lays out a container's own children when its size changes).
    virtual void Place(const Bounds& bounds) = 0;
    // The form's client area changed size, for controls that lay themselves out.
    virtual void FormResized() {}
};

}  // namespace lumo::forms
