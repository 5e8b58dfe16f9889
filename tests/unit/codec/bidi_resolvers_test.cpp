// Our two resolvers must agree. The bit-parallel one serves every line without BN, AL or AN and
// is what the conformance data and the FriBidi comparison mostly exercise; here it is held to
// the per-character one on random lines, including lines long enough to span several words and to
// leave the stack buffers, where its carries between words matter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/bidi_internal.h"
#include "codec/visual_order.h"

namespace lumo {
namespace {

// Everything the bit-parallel resolver takes: letters both ways, digits, separators and
// terminators, Hebrew points, blanks, tab and the paragraph separators, brackets and other
// neutrals.
std::string RandomLine(std::mt19937& rng, std::size_t max_length) {
    static constexpr std::string_view kPools[] = {
        "\xE0\xE1\xE2\xE5\xE9\xEC\xEE\xF0\xF8\xF9\xFA\xCE\xD7\xFE",  // R, including RLM
        "abcxyzABCXYZ\xFD\x83\xB5",                                      // L, including LRM
        "0123456789\xB2\xB9",                                            // EN
        "+-.,:/\xA0",                                                    // ES, CS
        "%$#\x80\xA4\xB0",                                               // ET
        "  \x0C",                                                       // WS
        "\t\n\r\x1F",                                                    // S, B
        "()[]{}",
        "!\"'*<=>?@\x85\x96",                                            // ON
        "\xC0\xC4\xC8\xCC\xD1",                                           // NSM
    };
    const std::size_t length = rng() % (max_length + 1);
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        const std::string_view pool = kPools[rng() % std::size(kPools)];
        line.push_back(pool[rng() % pool.size()]);
    }
    return line;
}

// L2 as UAX #9 words it: from the highest level down to the lowest odd one, reverse every run
// at that level or above.
std::string ReorderByTheBook(const std::string& text, const std::vector<std::uint8_t>& levels) {
    std::string out = text;
    const std::uint8_t highest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    for (int level = highest; level >= 1; --level) {
        for (std::size_t i = 0; i < out.size();) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < out.size() && levels[end] >= level) ++end;
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return out;
}

std::string Show(const std::vector<std::uint8_t>& levels) {
    std::ostringstream out;
    for (auto l : levels) out << int(l);
    return out.str();
}

TEST(BidiResolvers, BitParallelAgreesWithPerByteAndL2WithTheBook) {
    std::mt19937 rng(9);
    int failures = 0;
    for (int line = 0; line < 6000 && failures < 10; ++line) {
        // Mostly lines of a drawing's length, some of several words, a few past the stack buffers.
        const std::size_t max_length = line % 10 == 0 ? 700 : line % 3 == 0 ? 200 : 90;
        const std::string text = RandomLine(rng, max_length);
        for (auto direction : {ParagraphDirection::LeftToRight, ParagraphDirection::RightToLeft}) {
            const std::uint8_t para = direction == ParagraphDirection::RightToLeft ? 1 : 0;
            std::vector<std::uint8_t> per_byte(text.size());
            bidi::ResolvePerByte(text, para, per_byte.data());
            const std::vector<std::uint8_t> levels = ResolveLevels(text, direction);
            const std::string visual = VisualOrder(direction, text);
            if (levels == per_byte && visual == ReorderByTheBook(text, per_byte)) continue;
            ++failures;
            ADD_FAILURE() << "paragraph level " << int(para) << ", " << text.size() << " bytes\n  bit-parallel: "
                          << Show(levels) << "\n  per-byte:     " << Show(per_byte);
        }
    }
}

// Walks that cross whole words: the random lines above almost never hold 64 neutrals or
// terminators in a row.
TEST(BidiResolvers, WalksAcrossWholeWords) {
    struct Case {
        const char* what;
        ParagraphDirection direction;
        std::string text;
        std::vector<std::uint8_t> levels;
    };
    const auto repeat = [](char c, std::size_t n) { return std::string(n, c); };
    const auto level = [](std::uint8_t l, std::size_t n) { return std::vector<std::uint8_t>(n, l); };
    const Case cases[] = {
        {"N1 between two Hebrew letters", ParagraphDirection::LeftToRight, "\xE0" + repeat('!', 140) + "\xE1",
         level(1, 142)},
        {"N1 between two Latin letters", ParagraphDirection::RightToLeft, "a" + repeat('!', 140) + "b", level(2, 142)},
        {"W5 after a number", ParagraphDirection::RightToLeft, "1" + repeat('%', 140), level(2, 141)},
        {"W5 before a number", ParagraphDirection::RightToLeft, repeat('%', 140) + "1", level(2, 141)},
        {"W7 and N1 after a Latin letter", ParagraphDirection::RightToLeft, "a" + repeat('!', 140) + "1", level(2, 142)},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveLevels(c.text, c.direction), c.levels) << c.what;

    // L1: trailing blanks longer than a word return to the paragraph level.
    const std::string trailing = "\xE0" + repeat(' ', 140);
    std::vector<std::uint8_t> expected = level(0, 141);
    expected[0] = 1;
    EXPECT_EQ(ResolveLevels(trailing, ParagraphDirection::LeftToRight), expected);
}

}  // namespace
}  // namespace lumo
