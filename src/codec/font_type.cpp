#include "codec/font_type.h"

#include "codec/ascii.h"

namespace lumo {

std::optional<fntType> FontTypeFromKey(std::string_view key) {
    for (std::size_t i = 0; i < FontTypeKeys.size(); ++i) {
        if (AsciiEqualNoCase(key, FontTypeKeys[i])) return static_cast<fntType>(i);
    }
    return std::nullopt;
}

}  // namespace lumo
