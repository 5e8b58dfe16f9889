#include "codec/dos_codes.h"

#include <optional>

#include "codec/ascii.h"

namespace lumo {
namespace {

constexpr int kFirstCode = 128, kLastCode = 154;
constexpr std::size_t kCodeChars = 3;

// The classic string-to-integer rules: leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, and nothing after them. Three characters cannot overflow.
template <typename Char>
std::optional<int> ReadInteger(std::basic_string_view<Char> s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == s.size()) return std::nullopt;
    int value = 0;
    for (; i < s.size(); ++i) {
        const int d = s[i] < 0x80 ? AsciiHexValue(static_cast<char>(s[i])) : -1;
        if (d < 0 || d >= base) return std::nullopt;
        value = value * base + d;
    }
    return negative ? -value : value;
}

template <typename Char>
std::basic_string<Char> Decode(std::basic_string_view<Char> s) {
    constexpr Char kMark[] = {'%', '%', 0};
    if (s.find(kMark) == s.npos) return std::basic_string<Char>(s);
    std::basic_string<Char> out;
    out.reserve(s.size());
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t p = s.find(kMark, cursor);
        if (p == s.npos) {
            out.append(s.substr(cursor));
            return out;
        }
        const std::size_t digits = p + 2;
        const auto value = ReadInteger(s.substr(digits, kCodeChars));
        if (value && *value >= kFirstCode && *value <= kLastCode) {
            out.append(s.substr(cursor, p - cursor));
            out.push_back(static_cast<Char>(static_cast<unsigned char>(*value)));
            cursor = digits + kCodeChars;
        } else {
            // Keep the text and the "%%"; what follows is scanned again as ordinary text.
            out.append(s.substr(cursor, digits - cursor));
            cursor = digits;
        }
    }
}

}  // namespace

std::string DecodeDosCodes(std::string_view s) { return Decode(s); }
Cells DecodeDosCodes(std::u32string_view s) { return Decode(s); }

}  // namespace lumo
