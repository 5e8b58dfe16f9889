#pragma once
// Windows-1255 <-> UTF-16 by our own table, so stored bytes never depend on the platform's
// code page support. Every byte widens to exactly one code unit and narrows back to itself;
// bytes the code page leaves undefined widen as Windows does (to private-use or C1 code units).

#include <string>
#include <string_view>

namespace lumo {

// Substitute for a code unit the code page cannot hold.
inline constexpr char kNarrowSubstitute = '?';

char16_t WidenByte(unsigned char byte);
// The byte for `unit`, or kNarrowSubstitute when the table has none.
char NarrowUnit(char16_t unit);
// True when `unit` has a byte of its own (so NarrowUnit is exact).
bool HasByte(char16_t unit);

std::u16string Widen(std::string_view bytes);
std::string Narrow(std::u16string_view text);

}  // namespace lumo
