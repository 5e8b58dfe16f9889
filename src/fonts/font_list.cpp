#include "fonts/font_list.h"

#include <utility>

#include "codec/ascii.h"

namespace lumo {

FontMaps::FontMaps() : rows_(1) { firstRow_.emplace(std::u16string(), 0); }

bool FontMaps::HoldsNoFonts() const noexcept {
    return rows_.size() == 1 && rows_[0].name.empty() && rows_[0].type.empty();
}

std::size_t FontMaps::Find(std::u16string_view name) const {
    const auto it = firstRow_.find(AsciiUpper<char16_t>(name));
    return it == firstRow_.end() ? npos : it->second;
}

void FontMaps::SetType(std::size_t index, std::u16string type) { rows_.at(index).type = std::move(type); }

void FontMaps::Add(std::u16string name, std::u16string type) {
    std::u16string upper = AsciiUpper<char16_t>(name);
    if (HoldsNoFonts()) {
        firstRow_.clear();  // the blank row was the only row
        firstRow_.emplace(std::move(upper), 0);
        rows_[0] = FontRow{std::move(name), std::move(type)};
        return;
    }
    firstRow_.emplace(std::move(upper), rows_.size());  // an earlier row of that name stays first
    rows_.push_back(FontRow{std::move(name), std::move(type)});
}

}  // namespace lumo
