#include "guess/hebrew_letter_model.h"

namespace lumo::guess {

double HebrewWordScore(std::u16string_view word) {
    std::size_t a = 0, b = 0;
    int cells = 0;
    for (const char16_t c : word) {
        const std::size_t s = LetterSymbol(c);
        cells += kLetterTrigramScores[(a * kLetterSymbols + b) * kLetterSymbols + s];
        a = b;
        b = s;
    }
    cells += kLetterTrigramScores[(a * kLetterSymbols + b) * kLetterSymbols];
    return cells / kLetterModelScale;
}

namespace {

constexpr std::uint32_t kFilterBits = 1u << 22;
constexpr int kFilterProbes = 4;

bool InFilter(std::u16string_view word) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the symbols, as the table tool hashes
    for (const char16_t c : word) {
        h ^= LetterSymbol(c);
        h *= 1099511628211ull;
    }
    for (int k = 0; k < kFilterProbes; ++k) {
        const auto bit = static_cast<std::uint32_t>((h >> 32) + static_cast<std::uint64_t>(k) * (h & 0xFFFFFFFFu)) % kFilterBits;
        if ((kWordFilter[bit / 64] >> (bit % 64) & 1u) == 0) return false;
    }
    return true;
}

constexpr bool IsPrefixLetter(char16_t c) {
    return c == u'\u05D5' || c == u'\u05D4' || c == u'\u05D1' || c == u'\u05DC' || c == u'\u05DE' || c == u'\u05E9' ||
           c == u'\u05DB';
}

}  // namespace

bool KnownHebrewWord(std::u16string_view word) {
    for (std::size_t skip = 0; skip <= 3 && word.size() - skip >= 2; ++skip) {
        if (skip > 0 && !IsPrefixLetter(word[skip - 1])) return false;
        if (InFilter(word.substr(skip))) return true;
    }
    return false;
}

}  // namespace lumo::guess
