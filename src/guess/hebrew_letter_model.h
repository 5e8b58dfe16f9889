#pragma once
// How Hebrew a word reads: a letter trigram model learned at build time from a Hebrew word
// list (tools/hebrew_table), compiled in as one table so the add-in needs no file of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumo::guess {

// The model's symbols: 0 the word boundary, 1..27 the letters U+05D0..U+05EA (final forms
// included), 28 gershayim written '"', 29 geresh written '\''.
inline constexpr std::size_t kLetterSymbols = 30;
inline constexpr std::size_t kLetterModelCells = kLetterSymbols * kLetterSymbols * kLetterSymbols;
// Table cells per nat.
inline constexpr double kLetterModelScale = 8.0;

// Cell (a, b, c) at (a * 30 + b) * 30 + c: the log ratio, in eighths of a nat, of how likely
// symbol c is after a and b in a word against how often it occurs at all.
extern const std::array<std::int8_t, kLetterModelCells> kLetterTrigramScores;

// The dictionary's words in a Bloom filter of 2^22 bits with four probes (see
// tools/hebrew_table): a word it lacks is surely not in the list; one it holds almost surely is.
inline constexpr std::size_t kWordFilterWords = (std::size_t{1} << 22) / 64;
extern const std::array<std::uint64_t, kWordFilterWords> kWordFilter;

constexpr bool IsHebrewLetter(char16_t c) { return c >= u'\u05D0' && c <= u'\u05EA'; }

// The symbol of a Hebrew letter, gershayim or geresh; 0 for anything else.
constexpr std::size_t LetterSymbol(char16_t c) {
    if (IsHebrewLetter(c)) return static_cast<std::size_t>(c - u'\u05D0') + 1;
    if (c == u'"') return 28;
    if (c == u'\'') return 29;
    return 0;
}

// Evidence, in nats, that `word` (letters, gershayim and geresh only) is a Hebrew word rather
// than letters drawn by their frequency: positive for words that read as Hebrew, strongly
// negative for reversed ones (a final letter at the start, a plain one at the end).
double HebrewWordScore(std::u16string_view word);

// True when the word list knows `word` (letters, gershayim and geresh only), bare or behind
// up to three of the one-letter prefixes (ו, ה, ב, ל, מ, ש, כ) that it lists words without.
bool KnownHebrewWord(std::u16string_view word);

}  // namespace lumo::guess
