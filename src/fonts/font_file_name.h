#pragma once
// The file name of a font file string, one rule for everyone who needs it: the font lookup keys
// its list by it (and so decides the keys of HebFonts.txt), and the line editor's caption shows
// it. Font file strings come from the host as Windows paths: the file name is what follows the
// last backslash or colon; a slash is an ordinary character there ("fonts/heb.shx" is one name).

#include <cstddef>
#include <string_view>

namespace lumo {

// Where the file name begins in `fontFile`: after its last backslash or colon, else 0.
std::size_t FontFileNameStart(std::u16string_view fontFile);

// The file name of `fontFile`, extension kept: "C:\Fonts\heb.shx" gives "heb.shx".
std::u16string_view FontFileName(std::u16string_view fontFile);

}  // namespace lumo
