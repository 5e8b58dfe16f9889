#include "codec/cells.h"

#include "codec/cp1255.h"

namespace lumo {

bool NarrowExact(std::u16string_view text, std::string& bytes) {
    bytes.resize(text.size());
    return NarrowExactInto(text, bytes.data());
}

Cells ToCells(std::u16string_view text) {
    Cells cells;
    cells.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (HasByte(u)) {
            cells.push_back(static_cast<unsigned char>(NarrowUnit(u)));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cells.push_back(kKept + 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            cells.push_back(kKept + u);  // a lone surrogate too stays what it is
        }
    }
    return cells;
}

std::u16string FromCells(std::u32string_view cells) {
    std::u16string text;
    text.reserve(cells.size());
    for (const char32_t c : cells) {
        if (!IsKept(c)) {
            text.push_back(WidenByte(static_cast<unsigned char>(c)));
            continue;
        }
        const char32_t cp = KeptCodePoint(c);
        if (cp < 0x10000) {
            text.push_back(static_cast<char16_t>(cp));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return text;
}

BidiClass BidiClassOfCell(char32_t cell) {
    return IsKept(cell) ? BidiClassOf(KeptCodePoint(cell)) : BidiClassOfByte(static_cast<unsigned char>(cell));
}

}  // namespace lumo
