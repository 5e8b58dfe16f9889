#pragma once
// Windows-1255 <-> UTF-16 by our own table, so stored bytes never depend on the platform's
// code page support. Every byte widens to exactly one code unit and narrows back to itself;
// bytes the code page leaves undefined widen as Windows does (to private-use or C1 code units).

#include <array>
#include <string>
#include <string_view>

namespace lumo {

// Substitute for a code unit the code page cannot hold.
inline constexpr char kNarrowSubstitute = '?';

namespace cp1255_detail {
extern const std::array<char16_t, 256> kWiden;  // the code unit of every byte
}

// Inline: the pipelines widen byte by byte while they reorder.
inline char16_t WidenByte(unsigned char byte) { return cp1255_detail::kWiden[byte]; }
// The byte for `unit`, or kNarrowSubstitute when the table has none.
char NarrowUnit(char16_t unit);
// True when `unit` has a byte of its own (so NarrowUnit is exact).
bool HasByte(char16_t unit);

std::u16string Widen(std::string_view bytes);
std::string Narrow(std::u16string_view text);

// The byte of every unit of `text` into out[0..text.size()) (true), or false, with `out`
// unspecified, when some unit has none.
bool NarrowExactInto(std::u16string_view text, char* out);
// Widen into out[0..bytes.size()).
void WidenInto(std::string_view bytes, char16_t* out);

}  // namespace lumo
