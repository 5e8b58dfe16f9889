#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace lumo
