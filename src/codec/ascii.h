#pragma once
// ASCII-only case handling. Font names and key strings are compared this way on purpose:
// only a..z change case, so bytes of the Hebrew code page are never touched.

#include <string>
#include <string_view>

namespace lumo {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The value of a hexadecimal digit of either case; -1 for anything else.
constexpr int AsciiHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <typename Char>
std::basic_string<Char> AsciiUpper(std::basic_string_view<Char> s) {
    std::basic_string<Char> out(s);
    for (auto& c : out) c = AsciiUpper(c);
    return out;
}

template <typename Char>
std::basic_string<Char> AsciiLower(std::basic_string_view<Char> s) {
    std::basic_string<Char> out(s);
    for (auto& c : out) c = AsciiLower(c);
    return out;
}

template <typename Char>
constexpr bool AsciiEqualNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}
constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b) { return AsciiEqualNoCase<char>(a, b); }
constexpr bool AsciiEqualNoCase(std::u16string_view a, std::u16string_view b) { return AsciiEqualNoCase<char16_t>(a, b); }

template <typename Char>
constexpr bool AsciiStartsWithNoCase(std::basic_string_view<Char> s, std::basic_string_view<Char> prefix) {
    return s.size() >= prefix.size() && AsciiEqualNoCase<Char>(s.substr(0, prefix.size()), prefix);
}

}  // namespace lumo
