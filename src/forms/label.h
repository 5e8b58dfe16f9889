#pragma once
// Static text.

#include <string>
#include <string_view>

#include "forms/control.h"

namespace lumo::forms {

class Label : public Control {
public:
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(std::u16string_view caption) = 0;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
