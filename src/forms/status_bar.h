#pragma once
// A status bar with panels of fixed widths, each showing a text.

#include <string>
#include <string_view>
#include <vector>

#include "forms/control.h"

namespace lumo::forms {

class StatusBar : public Control {
public:
    // Makes one panel per width, all empty.
    virtual void SetPanelWidths(const std::vector<int>& widths) = 0;
    virtual int PanelCount() const = 0;
    // std::out_of_range for a panel that does not exist.
    virtual int PanelWidth(int index) const = 0;
    virtual std::u16string PanelText(int index) const = 0;
    virtual void SetPanelText(int index, std::u16string_view text) = 0;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
