#pragma once
// Test notation for Hebrew text: the capital letters A, B, G, D stand for alef, bet, gimel and
// dalet (and T for tav); every other character stands for itself.

#include <string>
#include <string_view>

namespace lumo::test {

inline char16_t HebrewFor(char c) {
    switch (c) {
        case 'A': return u'\u05D0';
        case 'B': return u'\u05D1';
        case 'G': return u'\u05D2';
        case 'D': return u'\u05D3';
        case 'T': return u'\u05EA';
        default: return static_cast<char16_t>(static_cast<unsigned char>(c));
    }
}

// Edited-side text (UTF-16) in the notation.
inline std::u16string Heb(std::string_view notation) {
    std::u16string out;
    for (const char c : notation) out.push_back(HebrewFor(c));
    return out;
}

// Windows-1255 bytes in the notation (A..D -> 224..227, T -> 250).
inline std::string WinBytes(std::string_view notation) {
    std::string out;
    for (const char c : notation) {
        const char16_t u = HebrewFor(c);
        out.push_back(u >= 0x05D0 ? static_cast<char>(0xE0 + (u - 0x05D0)) : c);
    }
    return out;
}

}  // namespace lumo::test
