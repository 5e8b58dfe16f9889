#pragma once
// A form component that records where the form's life calls it, as the window placement will:
// "restore" before the form shows, "save" when it closes and when it is destroyed. Both
// backends' tests attach it.

#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/form_component.h"

namespace lumo::forms_test {

class RecordingComponent final : public forms::FormComponent {
public:
    explicit RecordingComponent(std::vector<std::string>& log) : log_(log) {}
    void BeforeShow(forms::Form& form) override { log_.push_back(form.Visible() ? "restore (visible)" : "restore (hidden)"); }
    void Closed(forms::Form&) override { log_.push_back("save (closed)"); }
    void BeforeDestroy(forms::Form&) override { log_.push_back("save (destroyed)"); }

private:
    std::vector<std::string>& log_;
};

// What a form with the component and a handler on each life event logs for one modal run that
// the user cancels, then its destruction.
inline const std::vector<std::string> kComponentLifeLog{"restore (visible)", "show", "activate", "close",
                                                        "save (closed)", "save (destroyed)", "destroy"};

}  // namespace lumo::forms_test
