// Drafting strings as users type them, in both paragraph directions. The strings are written
// in UTF-16 for legibility and narrowed to Windows-1255 before the call.

#include "codec/visual_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/cp1255.h"

namespace lumo {
namespace {

constexpr auto kLtr = ParagraphDirection::LeftToRight;
constexpr auto kRtl = ParagraphDirection::RightToLeft;

std::string Cp1255(std::u16string_view text) {
    for (char16_t unit : text) EXPECT_TRUE(HasByte(unit)) << "U+" << std::hex << unsigned(unit);
    return Narrow(text);
}

struct OrderCase {
    const char* what;
    ParagraphDirection direction;
    std::u16string_view logical;
    std::u16string_view visual;  // left to right
};

TEST(VisualOrder, DraftingStrings) {
    const OrderCase cases[] = {
        {"empty, LTR", kLtr, u"", u""},
        {"empty, RTL", kRtl, u"", u""},
        {"Latin only, LTR", kLtr, u"WALL 200/300", u"WALL 200/300"},
        {"Hebrew only, LTR", kLtr, u"קיר חוץ", u"ץוח ריק"},
        {"Hebrew then number, LTR", kLtr, u"קומה 12", u"12 המוק"},
        {"Hebrew then number, RTL", kRtl, u"קומה 12", u"12 המוק"},
        {"number then Hebrew, RTL", kRtl, u"12 קומות", u"תומוק 12"},
        {"Latin in Hebrew, RTL", kRtl, u"חתך B-C לפי תכנית", u"תינכת יפל B-C ךתח"},
        {"decimal, percent, RTL", kRtl, u"שיפוע 12.5%", u"12.5% עופיש"},
        {"date, RTL", kRtl, u"תאריך 05/11/2023", u"05/11/2023 ךיראת"},
        {"phone number, RTL", kRtl, u"טל 03-1234567", u"03-1234567 לט"},
        {"leading minus is not part of the number, RTL", kRtl, u"-12", u"12-"},
        {"currency, RTL", kRtl, u"מחיר ₪100", u"₪100 ריחמ"},
        {"Latin in brackets, RTL", kRtl, u"קיר (W12)", u")W12( ריק"},
        {"Hebrew in brackets, LTR", kLtr, u"WALL (קיר)", u"WALL (ריק)"},
        {"brackets take the context they sit in, LTR", kLtr, u"קיר(דלת)", u")תלד(ריק"},
        {"digits after Latin are Latin, brackets too, RTL", kRtl, u"AB(12)", u"AB(12)"},
        {"brackets with nothing strong inside stay neutral, RTL", kRtl, u"AB (!)", u")!( AB"},
        {"trailing blanks stay at the end, LTR", kLtr, u"קיר  ", u"ריק  "},
        {"trailing blanks go to the left, RTL", kRtl, u"WALL  ", u"  WALL"},
        {"tab separates the runs, LTR", kLtr, u"קיר\tדלת", u"ריק\tתלד"},
        {"points stay after their letter logically, before it visually", kLtr,
         u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", u"\u05DD\u05B9\u05D5\u05DC\u05C1\u05B8\u05E9"},
        {"RLM makes the neutral Hebrew, LTR", kLtr, u"קיר!\u200F", u"\u200F!ריק"},
        {"soft hyphen keeps its place, LTR", kLtr, u"קי\u00ADר", u"ר\u00ADיק"},
    };
    for (const auto& c : cases) {
        const std::string visual = VisualOrder(c.direction, Cp1255(c.logical));
        EXPECT_EQ(visual, Cp1255(c.visual)) << c.what;
    }
}

struct LevelCase {
    const char* what;
    ParagraphDirection direction;
    std::u16string_view text;
    std::vector<std::uint8_t> levels;
};

// The levels where our choices go beyond what the conformance data pins down: BN bytes, and a
// paragraph separator inside the line. Also N0's rule for marks after a bracket, which neither
// the conformance lines in the code page nor the FriBidi comparison exercise fully.
TEST(ResolveLevels, BoundaryNeutralsSeparatorsAndMarksAfterBrackets) {
    const LevelCase cases[] = {
        {"BN between Hebrew letters takes their level", kLtr, u"א\u00ADב", {1, 1, 1}},
        {"BN at the start takes the paragraph level", kRtl, u"\u00ADab", {1, 2, 2}},
        {"BN after a letter takes its level", kRtl, u"a\u00ADb", {2, 2, 2}},
        {"trailing BN is reset with trailing whitespace", kLtr, u"אב \u00AD", {1, 1, 0, 0}},
        {"BN before a tab is reset", kRtl, u"ab\u00AD\tc", {2, 2, 1, 1, 2}},
        {"BN after a tab takes the tab's reset level", kRtl, u"ab\t\u00ADcd", {2, 2, 1, 1, 2, 2}},
        {"tab and LF get the paragraph level", kRtl, u"ab\tc\nd", {2, 2, 1, 2, 1, 2}},
        {"LF does not split the line: context crosses it", kLtr, u"א\n-\nב", {1, 0, 1, 0, 1}},
        {"a mark after a bracket N0 made R is R", kLtr, u"ח[ו]\u05B9<", {1, 1, 1, 1, 1, 0}},
        {"the same with a BN between bracket and mark", kLtr, u"ח[ו]\u00AD\u05B9<", {1, 1, 1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveLevels(Cp1255(c.text), c.direction), c.levels) << c.what;
    }
}

}  // namespace
}  // namespace lumo
