#pragma once
// Everything a form owns and a scenario can name: controls, timers, file dialogs.

#include <string>
#include <utility>

namespace lumo::forms {

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The designer name ("Edit1", "btnOk", "tmr3"), unique within the form.
    const std::u16string& Name() const { return name_; }

protected:
    explicit Component(std::u16string name) : name_(std::move(name)) {}

private:
    std::u16string name_;
};

}  // namespace lumo::forms
