#include "forms/aligned_layout.h"

#include <algorithm>

namespace lumo::forms {

namespace {

// Takes `wanted` of one axis of the space left (as far as there is room), from its start or its
// end; returns where the taken part starts and how long it is.
struct Taken {
    int at;
    int length;
};

Taken Take(int& start, int& length, int wanted, bool fromEnd) {
    const int size = std::clamp(wanted, 0, length);
    const Taken taken{fromEnd ? start + length - size : start, size};
    if (!fromEnd) start += size;
    length -= size;
    return taken;
}

}  // namespace

std::vector<Bounds> LayOutAligned(Size area, std::span<const AlignedItem> items) {
    std::vector<Bounds> placed;
    placed.reserve(items.size());
    for (const auto& item : items) placed.push_back({0, 0, item.size.width, item.size.height});
    Bounds space{0, 0, std::max(area.width, 0), std::max(area.height, 0)};
    for (const Align align : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].align != align) continue;
            Bounds b = space;
            if (align == Align::Top || align == Align::Bottom) {
                const Taken t = Take(space.top, space.height, items[i].size.height, align == Align::Bottom);
                b.top = t.at;
                b.height = t.length;
            } else if (align == Align::Left || align == Align::Right) {
                const Taken t = Take(space.left, space.width, items[i].size.width, align == Align::Right);
                b.left = t.at;
                b.width = t.length;
            }
            placed[i] = b;
        }
    }
    return placed;
}

}  // namespace lumo::forms
