#include "storage/settings_store.h"

#include "codec/ascii.h"

namespace lumo::storage {

std::optional<bool> ParseBoolean(std::u16string_view text) {
    for (const std::u16string_view t : {u"TRUE", u"YES", u"Y"}) {
        if (AsciiEqualNoCase(text, t)) return true;
    }
    for (const std::u16string_view f : {u"FALSE", u"NO", u"N"}) {
        if (AsciiEqualNoCase(text, f)) return false;
    }
    return std::nullopt;
}

}  // namespace lumo::storage
