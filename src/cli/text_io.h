#pragma once
// The byte forms the command-line tool reads and writes: UTF-8 text and hex dumps of
// Windows-1255 bytes. Decoding is strict so that a damaged input line is reported rather
// than converted into something the user did not type.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "codec/utf8.h"

namespace lumo::cli {

using lumo::Utf16ToUtf8;
using lumo::Utf8ToUtf16;

// Result of reading a hex dump: the bytes, or a description of what is wrong with it.
struct HexDecodeResult {
    std::string bytes;
    std::string problem;  // empty when the dump was read
    bool ok() const { return problem.empty(); }
};

// Two hex digits per byte, either case, nothing between them.
HexDecodeResult HexToBytes(std::string_view hex);

// Two upper-case hex digits per byte.
std::string BytesToHex(std::string_view bytes);

// The lines of the tool's input: each without its LF or CRLF end, the first without a UTF-8
// byte order mark.
class InputLines {
public:
    explicit InputLines(std::istream& in) : in_(in) {}
    bool Next(std::string& line);
    std::size_t Number() const { return number_; }  // of the line Next gave last, from 1

private:
    std::istream& in_;
    std::size_t number_ = 0;
};

// A stored string as an input line gives it: its Windows-1255 bytes in hex (`hex`), or the text
// a drawing program shows in UTF-8, where characters the code page cannot hold become '?' as
// they do in a drawing. nullopt, with `problem` set, when the line cannot be read.
std::optional<std::u16string> ReadStoredLine(std::string_view line, bool hex, std::string& problem);

}  // namespace lumo::cli
