#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "codec/cp1255.h"
#include "codec/run_reversal.h"
#include "support/hebrew_notation.h"

namespace lumo {
namespace {

using test::WinBytes;

TEST(RunReversal, ReverseNonHebrewRunsKeepsHebrewAndRunPositions) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"AB 12", "AB21 "},
        {"12 AB cd", " 21ABdc "},
        {"A", "A"},
        {"abc", "cba"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReverseNonHebrewRuns(WinBytes(c.in)), WinBytes(c.out)) << c.in;
}

TEST(RunReversal, RightToLeftPointsCountAsHebrewAndMarksDoNot) {
    // Maqaf (0xCE) is right-to-left, a vowel point (0xC0) is a non-spacing mark, RLM (0xFE) is
    // right-to-left and LRM (0xFD) left-to-right.
    EXPECT_EQ(ReverseNonHebrewRuns("\xE0\xCE\xE1" "12"), "\xE0\xCE\xE1" "21");
    EXPECT_EQ(ReverseNonHebrewRuns("\xE0\xC0" "1"), "\xE0" "1\xC0");
    EXPECT_EQ(ReverseNonHebrewRuns("ab\xFE" "cd\xFD"), "ba\xFE\xFD" "dc");
}

TEST(RunReversal, ReverseRunsByClassUsesTheGivenClasses) {
    const std::vector<BidiClass> classes{BidiClass::L, BidiClass::L, BidiClass::R, BidiClass::EN, BidiClass::WS};
    EXPECT_EQ(ReverseRunsByClass("abcde", classes), "bac" "ed");
}

TEST(RunReversal, TheFlipIsItsOwnInverseAndTheStepsCommute) {
    const char* texts[] = {"AB 12", " 12BA", "AB, GD.", "(x) A [1] B {c}", "  A  ", "", "12.5% AB"};
    for (const char* text : texts) {
        const std::string s = WinBytes(text);
        const std::string flipped = ReverseNonHebrewRuns(ReverseStr(s));
        EXPECT_EQ(flipped, ReverseStr(ReverseNonHebrewRuns(s))) << text;
        EXPECT_EQ(ReverseNonHebrewRuns(ReverseStr(flipped)), s) << text;
    }
    EXPECT_EQ(ReverseNonHebrewRuns(ReverseStr(WinBytes("AB 12"))), WinBytes(" 12BA"));
    EXPECT_EQ(ReverseNonHebrewRuns(ReverseStr(WinBytes("AB cd"))), WinBytes(" cdBA"));
    EXPECT_EQ(ReverseNonHebrewRuns(ReverseStr(WinBytes("AB, GD."))), WinBytes(".DG, BA"));
}

// The buffer forms the TrueType pipelines use give what the string forms give, on every byte
// (a NUL widened as the caller's table says).
TEST(RunReversal, BufferFormsAgreeWithTheStringForms) {
    std::mt19937 rng(862);
    std::array<char16_t, 256> widen{};
    for (unsigned b = 0; b < 256; ++b) widen[b] = WidenByte(static_cast<unsigned char>(b));
    widen[0] = u'?';
    for (int round = 0; round < 2000; ++round) {
        std::string s(rng() % 90, '\0');
        for (char& c : s) c = static_cast<char>(rng() % 3 == 0 ? 0xE0 + rng() % 27 : rng() % 256);
        std::string runs(s.size(), '\0');
        ReverseNonHebrewRunsInto(s, runs.data());
        EXPECT_EQ(runs, ReverseNonHebrewRuns(s));
        std::u16string flipped(s.size(), u'\0');
        FlipWidenInto(s, flipped.data(), widen);
        std::u16string want = Widen(ReverseNonHebrewRuns(ReverseStr(s)));
        std::replace(want.begin(), want.end(), u'\0', u'?');
        EXPECT_EQ(flipped, want);
    }
}

}  // namespace
}  // namespace lumo
