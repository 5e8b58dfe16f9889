#pragma once
// A push button. Enter clicks the default button (or the focused button), Esc the cancel
// button, when they are visible and enabled. A click first sets the form's modal result to the
// button's (which ends a modal run once the click is over), then runs OnClick.

#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"
#include "forms/modal_result.h"

namespace lumo::forms {

class Button : public Control {
public:
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual bool Default() const = 0;
    virtual void SetDefault(bool isDefault) = 0;
    virtual bool Cancel() const = 0;
    virtual void SetCancel(bool isCancel) = 0;
    virtual forms::ModalResult GetModalResult() const = 0;
    virtual void SetModalResult(forms::ModalResult result) = 0;

    // Clicks the button from the program: the form's modal result, then OnClick.
    virtual void Click() = 0;

    std::function<void()> OnClick;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
