#pragma once
// The byte forms the command-line tool reads and writes: UTF-8 text and hex dumps of
// Windows-1255 bytes. Decoding is strict so that a damaged input line is reported rather
// than converted into something the user did not type.

#include <cstddef>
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

}  // namespace lumo::cli
