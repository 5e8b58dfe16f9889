#pragma once
// A pair of arrow buttons, up and down.

#include <functional>

#include "forms/control.h"

namespace lumo::forms {

class SpinButton : public Control {
public:
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
