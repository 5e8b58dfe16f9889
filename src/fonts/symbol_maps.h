#pragma once
// Symbtoedit on the pipelines' own forms of a text, so a text is not widened and narrowed again
// around it: Windows-1255 bytes, and cells (where a kept character is never a symbol position).

#include <string>
#include <string_view>

#include "codec/cells.h"

namespace lumo {

std::string SymbolsToCodes(std::u16string_view font, std::string_view bytes);
Cells SymbolsToCodes(std::u16string_view font, std::u32string_view cells);

}  // namespace lumo
