#pragma once
// `lumo font-type` and `lumo set-font-type`: the font definition file's answer for a font, and
// a font's type recorded in it, as the add-in looks up and records them.

#include <iosfwd>
#include <span>
#include <string>

namespace lumo::cli {

int RunFontType(std::span<const std::string> args, std::ostream& out);
int RunSetFontType(std::span<const std::string> args, std::ostream& out);

}  // namespace lumo::cli
