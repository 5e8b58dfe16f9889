#pragma once
// %%nnn codes: DOS Hebrew fonts let a letter be written as "%%" and three characters that
// read as its code, 128..154. Everything else after "%%" (%%d, %%p, %%c, other numbers) is text.

#include <string>
#include <string_view>

#include "codec/cells.h"

namespace lumo {

// Replaces each %%nnn code 128..154 by its single byte. Never lengthens the string.
std::string DecodeDosCodes(std::string_view s);
// The same on cells: a kept character is never part of a code.
Cells DecodeDosCodes(std::u32string_view s);

}  // namespace lumo
