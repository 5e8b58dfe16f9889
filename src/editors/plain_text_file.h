#pragma once
// The plain text files the multiline editor imports and exports, one memo line per file line.
//
// Reading: a file that starts with a byte-order mark is read in that encoding (UTF-8, UTF-16
// little or big endian; std::runtime_error when a UTF-8 file is not valid UTF-8); any other is Windows-1255, through the codec's own table, so a Hebrew
// file reads the same on a system that is not set up for Hebrew. Lines end at CR LF, LF or CR;
// a final line break ends the last line rather than starting an empty one.
//
// Writing: Windows-1255 through the same table, every line followed by CR LF; a character the
// code page cannot hold is written as '?'. A file whose first bytes happen to be a byte-order
// mark's (a first line starting with final nun, guillemet and inverted question mark, or with
// the right-to-left mark next to the code page's unused byte 0xFF) reads back in that encoding.

#include <string>
#include <string_view>
#include <vector>

namespace lumo::editors {

std::vector<std::u16string> ReadPlainTextLines(std::string_view bytes);
std::string WritePlainTextLines(const std::vector<std::u16string>& lines);

}  // namespace lumo::editors
