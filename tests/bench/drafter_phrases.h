#pragma once
// Phrases as drafters write them in drawings, for measuring the form guesser: room and
// element names, levels, dimensions and diameters, Latin part names, prefixes, brackets and
// punctuation. Deterministic for a seed, on every platform.

#include <cstdint>
#include <string>

namespace lumo::bench {

class DrafterPhrases {
public:
    explicit DrafterPhrases(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

    // A phrase of `tokens` blank-separated tokens (words, numbers, dimensions), in UTF-16,
    // logical order, as a drafter types it.
    std::u16string Phrase(int tokens);

private:
    std::uint32_t Next();
    std::size_t Below(std::size_t n) { return Next() % n; }
    bool Chance(unsigned percent) { return Below(100) < percent; }
    std::u16string Token();
    std::u16string HebrewWord();
    std::u16string Number();

    std::uint32_t state_;
};

}  // namespace lumo::bench
