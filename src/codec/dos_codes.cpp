#include "codec/dos_codes.h"

#include <optional>

#include "codec/ascii.h"

namespace lumo {
namespace {

constexpr int kFirstCode = 128, kLastCode = 154;
constexpr std::size_t kCodeChars = 3;

// The classic string-to-integer rules: leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, and nothing after them. Three characters cannot overflow.
std::optional<int> ReadInteger(std::string_view s) {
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
        const int d = AsciiHexValue(s[i]);
        if (d < 0 || d >= base) return std::nullopt;
        value = value * base + d;
    }
    return negative ? -value : value;
}

}  // namespace

std::string DecodeDosCodes(std::string_view s) {
    if (s.find("%%") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t p = s.find("%%", cursor);
        if (p == std::string_view::npos) {
            out.append(s.substr(cursor));
            return out;
        }
        const std::size_t digits = p + 2;
        const auto value = ReadInteger(s.substr(digits, kCodeChars));
        if (value && *value >= kFirstCode && *value <= kLastCode) {
            out.append(s.substr(cursor, p - cursor));
            out.push_back(static_cast<char>(*value));
            cursor = digits + kCodeChars;
        } else {
            // Keep the text and the "%%"; what follows is scanned again as ordinary text.
            out.append(s.substr(cursor, digits - cursor));
            cursor = digits;
        }
    }
}

}  // namespace lumo
