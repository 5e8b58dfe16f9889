#pragma once
// The byte forms the command-line tool reads and writes: UTF-8 text and hex dumps of
// Windows-1255 bytes. Decoding is strict so that a damaged input line is reported rather
// than converted into something the user did not type.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::cli {

// UTF-8 -> UTF-16. Rejects (nullopt) truncated or stray continuation bytes, overlong forms,
// encoded surrogates and code points past U+10FFFF. Code points past U+FFFF become surrogate pairs.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// UTF-16 -> UTF-8. An unpaired surrogate is written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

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
