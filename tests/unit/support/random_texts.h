#pragma once
// Random texts drawn from a given alphabet, for round trips that must hold for every text made
// of it; a seed gives the same texts on every run.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::test {

// `count` texts of 0 to `maxLength` characters of `alphabet`.
inline std::vector<std::u16string> RandomTexts(std::u16string_view alphabet, int count, unsigned seed, std::size_t maxLength) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> length(0, maxLength), pick(0, alphabet.size() - 1);
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) {
        std::u16string s;
        for (std::size_t n = length(rng); n > 0; --n) s.push_back(alphabet[pick(rng)]);
        texts.push_back(s);
    }
    return texts;
}

}  // namespace lumo::test
