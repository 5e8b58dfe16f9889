#include "storage/settings_store.h"

namespace lumo::storage {

std::optional<bool> ParseBoolean(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    if (upper == u"TRUE" || upper == u"YES" || upper == u"Y") return true;
    if (upper == u"FALSE" || upper == u"NO" || upper == u"N") return false;
    return std::nullopt;
}

}  // namespace lumo::storage
