#pragma once
// A text on its way between UTF-16 and a stored form when some of its characters have no
// Windows-1255 byte. Such a character is kept as it is: every map leaves it alone, and every
// reordering moves it as a character of its own bidi class. One cell per character: a byte of
// the code page (0..255), or a kept character (its code point plus kKept; a surrogate pair is
// one character, a lone surrogate one of its own).
//
// Text whose every character has a byte never becomes cells: the pipelines take the bytes, as
// they always did, and only the rare text with a kept character pays for the wider form.

#include <string>
#include <string_view>

#include "codec/bidi_class.h"

namespace lumo {

using Cells = std::u32string;

inline constexpr char32_t kKept = 0x200000;  // above every code point
constexpr bool IsKept(char32_t cell) { return cell >= kKept; }
constexpr char32_t KeptCodePoint(char32_t cell) { return cell - kKept; }

// The byte of every code unit of `text` into `bytes` (true), or false, with `bytes` unspecified,
// when some unit has none.
bool NarrowExact(std::u16string_view text, std::string& bytes);

Cells ToCells(std::u16string_view text);
std::u16string FromCells(std::u32string_view cells);

// Bidi_Class of a cell: of its byte, or of the kept character.
BidiClass BidiClassOfCell(char32_t cell);

// Calls map(byte) on every byte cell and stores what it returns; kept cells stay.
template <typename Map>
void MapByteCells(Cells& cells, Map map) {
    for (char32_t& c : cells)
        if (!IsKept(c)) c = static_cast<unsigned char>(map(static_cast<unsigned char>(c)));
}

}  // namespace lumo
