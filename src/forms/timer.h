#pragma once
// A timer of a form. It fires every Interval milliseconds while it is enabled; it is off when
// created. Enabling it (or changing the interval of an enabled timer) starts the count anew;
// enabling an enabled timer changes nothing. An interval of 0 never fires.

#include <functional>

#include "forms/component.h"

namespace lumo::forms {

class Timer : public Component {
public:
    virtual int Interval() const = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    std::function<void()> OnTimer;

protected:
    using Component::Component;
};

}  // namespace lumo::forms
