#pragma once
// A multiline text's string is text runs between formatting codes: "\P" (a new paragraph),
// "{" and "}" (a format group), "\f...;" "\H...;" "\C...;" and the other codes that end at a
// semicolon, two-character codes ("\L", "\~", escaped "\\", "\{", "\}" ...). A conversion
// changes the text runs and copies every code where it stands.

#include <functional>
#include <string>
#include <string_view>

namespace lumo::dxf {

// `text` with each of its text runs replaced by convert(run); the codes between them as they are.
std::u16string MapTextRuns(std::u16string_view text, const std::function<std::u16string(std::u16string_view)>& convert);

}  // namespace lumo::dxf
