#include "fonts/font_file_name.h"

namespace lumo {

std::size_t FontFileNameStart(std::u16string_view fontFile) {
    const std::size_t separator = fontFile.find_last_of(u"\\:");
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

std::u16string_view FontFileName(std::u16string_view fontFile) { return fontFile.substr(FontFileNameStart(fontFile)); }

}  // namespace lumo
