#pragma once
// UTF-8 <-> UTF-16 for text that crosses into files, terminals and JSON. Decoding is strict so
// that damaged input is reported rather than turned into something the user did not type.

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// UTF-8 -> UTF-16. Rejects (nullopt) truncated or stray continuation bytes, overlong forms,
// encoded surrogates and code points past U+10FFFF. Code points past U+FFFF become surrogate pairs.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// UTF-16 -> UTF-8. An unpaired surrogate is written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Writes the code point `cp` (at most U+10FFFF; a surrogate is written as its own three bytes)
// as UTF-8 from `out` on, and returns the end: one to four bytes.
char* WriteUtf8(char32_t cp, char* out) noexcept;

}  // namespace lumo
