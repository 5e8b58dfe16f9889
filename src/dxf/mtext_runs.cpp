#include "dxf/mtext_runs.h"

namespace lumo::dxf {

namespace {

// Codes that take a value up to a semicolon: alignment, colour, font, height, paragraph,
// obliquing, stacking, tracking, width.
bool EndsAtSemicolon(char16_t letter) {
    switch (letter) {
        case u'A': case u'C': case u'c': case u'F': case u'f': case u'H':
        case u'p': case u'Q': case u'S': case u'T': case u'W':
            return true;
        default:
            return false;
    }
}

bool StartsCode(char16_t c) { return c == u'\\' || c == u'{' || c == u'}'; }

// The length of the formatting code at the start of `s` (which starts with '\\', '{' or '}').
std::size_t CodeLength(std::u16string_view s) {
    if (s.empty()) return 0;
    if (s[0] != u'\\') return 1;
    if (s.size() == 1) return 1;
    if (EndsAtSemicolon(s[1])) {
        const std::size_t semicolon = s.find(u';', 2);
        return semicolon == std::u16string_view::npos ? s.size() : semicolon + 1;
    }
    // "\M+nXXXX": a double-byte character written by its code; it stays as written.
    if (s[1] == u'M' && s.size() >= 8 && s[2] == u'+') return 8;
    return 2;
}

}  // namespace

std::u16string MapTextRuns(std::u16string_view text, const std::function<std::u16string(std::u16string_view)>& convert) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && !StartsCode(text[end])) ++end;
        if (end > i) {
            out += convert(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t length = CodeLength(text.substr(i));
        out += text.substr(i, length);
        i += length;
    }
    return out;
}

}  // namespace lumo::dxf
