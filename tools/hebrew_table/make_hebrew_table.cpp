// Builds the letter model the form guesser reads (src/guess/hebrew_letter_model.h) from a
// Hunspell Hebrew dictionary: every word of the .dic file, and each word again behind the
// one-letter prefixes (ה, ו, ב, ל, מ, ש, כ) its affix flags allow, at a lower weight, since
// running text writes most nouns with one.
//
//   make_hebrew_table DIC AFF OUT.cpp
//
// The model is a letter trigram over 30 symbols (the word boundary, the 27 letters, gershayim
// and geresh), smoothed with Witten-Bell interpolation down to the letter frequencies. Each
// cell holds how much likelier the letter is after its two predecessors than by its frequency
// alone, as a log ratio in eighths of a nat clamped to a signed byte: 27,000 bytes.
//
// Beside it, the words themselves (each bare, as the dictionary lists them) in a Bloom filter
// of 2^22 bits with four probes, so a reading can ask whether a word is one the list knows:
// 512 KiB, about 1.7% of strings that are no word answering yes.
//
// The tool stands alone (the standard library only) so that a cross build can compile it
// with the build machine's own compiler.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSymbols = 30;     // 0 boundary, 1..27 letters U+05D0..U+05EA, 28 '"', 29 '\''
constexpr int kBoundary = 0;
constexpr double kScale = 8.0;   // cells per nat
constexpr double kPrefixWeight = 0.12;  // each allowed one-letter prefix, against 1 for the bare word

using Word = std::vector<std::uint8_t>;

// Must agree with src/guess/hebrew_letter_model.cpp.
constexpr std::uint32_t kFilterBits = 1u << 22;
constexpr int kFilterProbes = 4;

std::uint64_t WordHash(const Word& w) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const std::uint8_t s : w) {
        h ^= s;
        h *= 1099511628211ull;
    }
    return h;
}

// The symbols of a UTF-8 word, or an empty word when it holds anything else.
Word Symbols(const std::string& utf8) {
    Word w;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == '"') { w.push_back(28); ++i; continue; }
        if (b == '\'') { w.push_back(29); ++i; continue; }
        if (b == 0xD7 && i + 1 < utf8.size()) {
            const auto c = static_cast<unsigned char>(utf8[i + 1]);
            if (c >= 0x90 && c <= 0xAA) { w.push_back(static_cast<std::uint8_t>(c - 0x90 + 1)); i += 2; continue; }
        }
        return {};
    }
    return w;
}

// One element of an affix condition: a letter, any letter ('.'), or a set, possibly negated.
struct ConditionPart {
    bool any = false;
    bool negated = false;
    std::vector<std::uint8_t> letters;
    bool Matches(std::uint8_t s) const {
        if (any) return true;
        const bool in = std::find(letters.begin(), letters.end(), s) != letters.end();
        return in != negated;
    }
};

std::vector<ConditionPart> ParseCondition(const std::string& utf8) {
    std::vector<ConditionPart> parts;
    for (std::size_t i = 0; i < utf8.size();) {
        ConditionPart part;
        if (utf8[i] == '.') {
            part.any = true;
            ++i;
        } else if (utf8[i] == '[') {
            const std::size_t close = utf8.find(']', i);
            if (close == std::string::npos) return {};
            std::string inside = utf8.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside[0] == '^') { part.negated = true; inside.erase(0, 1); }
            part.letters = Symbols(inside);
            i = close + 1;
        } else {
            const std::size_t len = (static_cast<unsigned char>(utf8[i]) >= 0x80) ? 2 : 1;
            part.letters = Symbols(utf8.substr(i, len));
            i += len;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

struct PrefixRule {
    std::uint8_t letter;
    std::vector<ConditionPart> condition;
    bool Applies(const Word& w) const {
        if (w.size() < condition.size()) return false;
        for (std::size_t i = 0; i < condition.size(); ++i) {
            if (!condition[i].Matches(w[i])) return false;
        }
        return true;
    }
};

// Flag letter -> its one-letter prefix rules ("PFX a 0 ה [^ו]").
std::map<char, std::vector<PrefixRule>> ReadPrefixRules(std::istream& aff) {
    std::map<char, std::vector<PrefixRule>> rules;
    std::string line;
    while (std::getline(aff, line)) {
        std::istringstream fields(line);
        std::string tag, flag, strip, add, condition;
        if (!(fields >> tag >> flag >> strip >> add >> condition) || tag != "PFX" || flag.size() != 1 || strip != "0") continue;
        const Word added = Symbols(add);
        if (added.size() != 1 || added[0] > 27) continue;
        rules[flag[0]].push_back(PrefixRule{added[0], ParseCondition(condition)});
    }
    return rules;
}

struct Counts {
    std::vector<double> tri = std::vector<double>(kSymbols * kSymbols * kSymbols, 0.0);
    void Add(const Word& w, double weight) {
        int a = kBoundary, b = kBoundary;
        for (const std::uint8_t c : w) {
            tri[(a * kSymbols + b) * kSymbols + c] += weight;
            a = b;
            b = c;
        }
        tri[(a * kSymbols + b) * kSymbols + kBoundary] += weight;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_hebrew_table DIC AFF OUT.cpp\n";
        return 2;
    }
    std::ifstream dic(argv[1], std::ios::binary), aff(argv[2], std::ios::binary);
    if (!dic || !aff) {
        std::cerr << "make_hebrew_table: cannot read " << (!dic ? argv[1] : argv[2]) << '\n';
        return 1;
    }
    const auto prefixRules = ReadPrefixRules(aff);

    Counts counts;
    std::vector<std::uint64_t> filter(kFilterBits / 64, 0);
    std::size_t words = 0;
    std::string line;
    std::getline(dic, line);  // the word count
    while (std::getline(dic, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t slash = line.find('/');
        const Word w = Symbols(line.substr(0, slash));
        if (w.empty()) continue;
        ++words;
        counts.Add(w, 1.0);
        const std::uint64_t h = WordHash(w);
        for (int k = 0; k < kFilterProbes; ++k) {
            const std::uint32_t bit = static_cast<std::uint32_t>((h >> 32) + static_cast<std::uint64_t>(k) * (h & 0xFFFFFFFFu)) % kFilterBits;
            filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        if (slash == std::string::npos) continue;
        // Each prefix letter once, however many of the word's flags allow it.
        std::array<bool, kSymbols> added{};
        for (const char flag : line.substr(slash + 1)) {
            const auto it = prefixRules.find(flag);
            if (it == prefixRules.end()) continue;
            for (const auto& rule : it->second) {
                if (added[rule.letter] || !rule.Applies(w)) continue;
                added[rule.letter] = true;
                Word prefixed{rule.letter};
                prefixed.insert(prefixed.end(), w.begin(), w.end());
                counts.Add(prefixed, kPrefixWeight);
            }
        }
    }
    if (words < 1000) {
        std::cerr << "make_hebrew_table: only " << words << " Hebrew words in " << argv[1] << '\n';
        return 1;
    }

    // Unigram, bigram and trigram estimates, Witten-Bell interpolated.
    const auto& tri = counts.tri;
    std::vector<double> bi(kSymbols * kSymbols, 0.0), uni(kSymbols, 0.0);
    for (int a = 0; a < kSymbols; ++a)
        for (int b = 0; b < kSymbols; ++b)
            for (int c = 0; c < kSymbols; ++c) {
                const double n = tri[(a * kSymbols + b) * kSymbols + c];
                bi[b * kSymbols + c] += n;
                uni[c] += n;
            }
    double total = 0;
    for (const double n : uni) total += n;
    std::vector<double> p1(kSymbols);
    for (int c = 0; c < kSymbols; ++c) p1[c] = (uni[c] + 0.5) / (total + 0.5 * kSymbols);

    auto interpolate = [](const double* row, const double* lower, double* out) {
        double sum = 0;
        int types = 0;
        for (int c = 0; c < kSymbols; ++c) {
            sum += row[c];
            if (row[c] > 0) ++types;
        }
        if (sum <= 0) {
            std::copy(lower, lower + kSymbols, out);
            return;
        }
        const double lambda = sum / (sum + types);
        for (int c = 0; c < kSymbols; ++c) out[c] = lambda * row[c] / sum + (1 - lambda) * lower[c];
    };
    std::vector<double> p2(kSymbols * kSymbols);
    for (int b = 0; b < kSymbols; ++b) interpolate(&bi[b * kSymbols], p1.data(), &p2[b * kSymbols]);

    std::vector<std::int8_t> cells(kSymbols * kSymbols * kSymbols);
    std::vector<double> p3(kSymbols);
    for (int a = 0; a < kSymbols; ++a)
        for (int b = 0; b < kSymbols; ++b) {
            interpolate(&tri[(a * kSymbols + b) * kSymbols], &p2[b * kSymbols], p3.data());
            for (int c = 0; c < kSymbols; ++c) {
                const double ratio = std::log(p3[c] / p1[c]) * kScale;
                cells[(a * kSymbols + b) * kSymbols + c] = static_cast<std::int8_t>(std::clamp(std::lround(ratio), -128L, 127L));
            }
        }

    std::ofstream out(argv[3], std::ios::binary);
    out << "// Generated by make_hebrew_table from " << words << " words of a Hunspell Hebrew dictionary. Do not edit.\n"
        << "#include \"guess/hebrew_letter_model.h\"\n\n"
        << "namespace lumo::guess {\n\n"
        << "const std::array<std::int8_t, kLetterModelCells> kLetterTrigramScores{\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out << static_cast<int>(cells[i]) << (i + 1 < cells.size() ? "," : "");
        if (i % 30 == 29) out << '\n';
    }
    out << "};\n\nconst std::array<std::uint64_t, kWordFilterWords> kWordFilter{\n";
    char hex[24];
    for (std::size_t i = 0; i < filter.size(); ++i) {
        std::snprintf(hex, sizeof hex, "0x%016llxu", static_cast<unsigned long long>(filter[i]));
        out << hex << (i + 1 < filter.size() ? "," : "");
        if (i % 8 == 7) out << '\n';
    }
    out << "};\n\n}  // namespace lumo::guess\n";
    out.close();
    if (!out) {
        std::cerr << "make_hebrew_table: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
