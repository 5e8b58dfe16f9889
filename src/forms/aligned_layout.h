#pragma once
// The layout of aligned controls in a container's client area: first the controls aligned to
// the top, then bottom, left, right and client, each group in creation order. A control keeps
// its height (top, bottom) or width (left, right), as far as the space left allows, and takes
// the rest of that space in the other direction; a client control takes all that is left.

#include <span>
#include <vector>

#include "forms/control.h"
#include "forms/geometry.h"

namespace lumo::forms {

struct AlignedItem {
    Align align = Align::None;
    Size size{};  // the control's own size now
};

// The place of each item, in the order given; an item aligned None keeps {0, 0, its size}.
std::vector<Bounds> LayOutAligned(Size area, std::span<const AlignedItem> items);

}  // namespace lumo::forms
