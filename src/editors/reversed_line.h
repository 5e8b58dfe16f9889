#pragma once
// The find-and-replace editor's "Reverse": a line's characters in the opposite order, the CAD
// program's control codes kept whole, apart from the window so that it can be tested alone.

#include <string>
#include <string_view>

namespace lumo::editors {

// `line` read from its end. The control codes the CAD program draws as one sign or switch
// ("%%c", "%%d", "%%p", "%%o", "%%u" in either case, "%%%", "%%nnn" with three digits) and
// surrogate pairs move as units, their own characters in order. Reversing twice gives the line
// back: a line whose reversal would read as other codes (stray "%" next to a code, as in "%%d%")
// stays as it is.
std::u16string ReverseKeepingCodes(std::u16string_view line);

}  // namespace lumo::editors
