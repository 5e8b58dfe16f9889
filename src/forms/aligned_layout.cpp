#include "forms/aligned_layout.h"

#include <algorithm>

namespace lumo::forms {

std::vector<Bounds> LayOutAligned(Size area, std::span<const AlignedItem> items) {
    std::vector<Bounds> placed;
    placed.reserve(items.size());
    for (const auto& item : items) placed.push_back({0, 0, item.size.width, item.size.height});
    Bounds space{0, 0, std::max(area.width, 0), std::max(area.height, 0)};
    for (const Align align : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].align != align) continue;
            const Size own = items[i].size;
            Bounds b = space;
            switch (align) {
                case Align::Top:
                    b.height = std::clamp(own.height, 0, space.height);
                    space.top += b.height;
                    space.height -= b.height;
                    break;
                case Align::Bottom:
                    b.height = std::clamp(own.height, 0, space.height);
                    b.top = space.Bottom() - b.height;
                    space.height -= b.height;
                    break;
                case Align::Left:
                    b.width = std::clamp(own.width, 0, space.width);
                    space.left += b.width;
                    space.width -= b.width;
                    break;
                case Align::Right:
                    b.width = std::clamp(own.width, 0, space.width);
                    b.left = space.Right() - b.width;
                    space.width -= b.width;
                    break;
                case Align::Client:
                case Align::None: break;
            }
            placed[i] = b;
        }
    }
    return placed;
}

}  // namespace lumo::forms
