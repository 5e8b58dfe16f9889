#pragma once
// A check box. OnClick runs whenever the checked state changes, by the user's click or by
// SetChecked from the program, so restoring a remembered state runs the box's click handling
// too (as the platform framework's check boxes do). Setting the state it already has runs
// nothing.

#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace lumo::forms {

class CheckBox : public Control {
public:
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;

    std::function<void()> OnClick;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
