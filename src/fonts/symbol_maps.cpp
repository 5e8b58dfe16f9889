// Symbol fonts ("iron...", "hebsymb...") draw special glyphs at bytes 155..161. The editor shows
// those positions as %%155..%%161, and seven ordinary characters a user can type stand for them.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "fonts/symbol_maps.h"

namespace lumo {
namespace {

constexpr char16_t kFirstSymbol = 155, kLastSymbol = 161;

// Typed character -> the code unit that narrows to the symbol's byte.
constexpr std::array<std::pair<char16_t, char16_t>, 7> kTypedToWritten{{
    {u'\u00A6', u'\u009F'},  // broken bar -> 159
    {u'\u00A8', u'\u009D'},  // diaeresis -> 157
    {u'\u00AC', u'\u009E'},  // not sign -> 158
    {u'\u00AD', u'\u00A0'},  // soft hyphen -> 160
    {u'\u00AF', u'\u009C'},  // macron -> 156
    {u'\u00B1', u'\u203A'},  // plus-minus sign -> 155
    {u'\u00D7', u'\u00A1'},  // multiplication sign -> 161
}};

// Only the start of the string counts: a font string with a folder in front is no symbol font.
bool IsSymbolFont(std::u16string_view font) {
    return AsciiStartsWithNoCase<char16_t>(font, u"iron") || AsciiStartsWithNoCase<char16_t>(font, u"hebsymb");
}

bool IsSymbolUnit(char16_t c) { return c >= kFirstSymbol && c <= kLastSymbol; }

// The UTF-16 code unit a character of each form stands for; a kept character stands for none
// of the symbol positions.
char16_t UnitOf(char16_t c) { return c; }
char16_t UnitOf(char c) { return WidenByte(static_cast<unsigned char>(c)); }
char16_t UnitOf(char32_t cell) { return IsKept(cell) ? char16_t{0} : WidenByte(static_cast<unsigned char>(cell)); }

// Each symbol position becomes "%%" and its code in decimal. The positions widen to code units
// of their own value, so the code is the same read from a byte or a code unit.
template <typename Char>
std::basic_string<Char> ToCodes(std::u16string_view font, std::basic_string_view<Char> ss) {
    const auto isSymbol = [](Char c) { return IsSymbolUnit(UnitOf(c)); };
    if (!IsSymbolFont(font) || std::none_of(ss.begin(), ss.end(), isSymbol)) return std::basic_string<Char>(ss);
    std::basic_string<Char> out;
    out.reserve(ss.size() + 8);
    for (const Char c : ss) {
        if (!isSymbol(c)) {
            out.push_back(c);
            continue;
        }
        out.append(2, Char{'%'});
        for (const char digit : std::to_string(static_cast<unsigned>(UnitOf(c)))) out.push_back(static_cast<Char>(digit));
    }
    return out;
}

}  // namespace

std::string SymbolsToCodes(std::u16string_view font, std::string_view bytes) { return ToCodes(font, bytes); }
Cells SymbolsToCodes(std::u16string_view font, std::u32string_view cells) { return ToCodes(font, cells); }

std::u16string TfrmFonts::Symbtoedit(std::u16string_view ss) const { return ToCodes(cStFont, ss); }

std::u16string TfrmFonts::Symbtoacad(std::u16string_view ss) const {
    std::u16string out(ss);
    if (!IsSymbolFont(cStFont)) return out;
    for (char16_t& c : out) {
        for (const auto& [typed, written] : kTypedToWritten) {
            if (c == typed) {
                c = written;
                break;
            }
        }
    }
    return out;
}

}  // namespace lumo
