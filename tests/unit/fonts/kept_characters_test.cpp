// Characters that Windows-1255 has no byte for are kept as they are by every pipeline, and take
// their own bidi class in the reorderings: each behaves exactly as a character of the code page
// with the same class that no map touches.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fonts/TfrmFonts.h"
#include "support/conversion_holder.h"
#include "support/random_texts.h"

namespace lumo {
namespace {

using KeptCharacters = test::ConversionHolder;

// A character outside the code page and its stand-in: a code page character of the same bidi
// class that every map leaves alone.
struct Pair {
    std::u16string kept;
    char16_t standIn;
};
const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs{
        {u"\u00D8", u'Q'},            // diameter sign (Latin capital O with stroke), L
        {u"\u00C0", u'R'},            // a code point equal to a byte value of the code page (sheva), L
        {u"\U0001D400", u'W'},        // beyond the BMP, a surrogate pair, L
        {u"\xD800", u'Z'},            // a lone surrogate, L
        {u"\u2192", u'*'},            // arrow, ON
        {u"\u0301", u'\u05B8'},       // combining acute accent, NSM (qamats)
        {u"\u2074", u'\u00B2'},       // superscript four, EN (superscript two)
        {u"\uFB2A", u'\u05F3'},       // Hebrew presentation form, R (geresh)
        {u"\u2009", u'\u000C'},       // thin space, WS (form feed)
        {u"\u2329", u'!'},            // angle bracket, ON: pairs only with its like, never with ( )
    };
    return pairs;
}

std::u16string Replace(std::u16string s, const std::u16string& from, const std::u16string& to) {
    for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}
std::u16string StandInsToKept(std::u16string s) {
    for (const auto& p : Pairs()) s = Replace(std::move(s), std::u16string(1, p.standIn), p.kept);
    return s;
}

// Random texts of Hebrew letters, digits, blanks, punctuation, brackets and the stand-ins.
std::vector<std::u16string> StandInTexts(int count) {
    std::u16string alphabet = u"\u05D0\u05D1\u05D2\u05D3\u05E9\u05EA0123 .,-()";
    for (const auto& p : Pairs()) alphabet.push_back(p.standIn);
    return test::RandomTexts(alphabet, count, 2266, 16);
}

using Member = std::u16string (TfrmFonts::*)(std::u16string_view) const;

TEST_F(KeptCharacters, BehaveAsTheirClassmatesInEveryPipelineTypeAndDirection) {
    const Member members[] = {&TfrmFonts::AcadToEditWin,  &TfrmFonts::EditToacadWin,     &TfrmFonts::AcadToEditWinG,
                              &TfrmFonts::EditToacadWinG, &TfrmFonts::AcadToEditDos,     &TfrmFonts::EditToacadDos,
                              &TfrmFonts::ConvertLeftToRight, &TfrmFonts::ConvertRightToLeft, &TfrmFonts::cDosToWin,
                              &TfrmFonts::cWinToDos};
    const auto texts = StandInTexts(150);
    for (int type = 0; type < 5; ++type) {
        for (const bool back : {false, true}) {
            for (const std::u16string font : {u"", u"IRON"}) {
                Style(static_cast<fntType>(type), back, font);
                for (std::size_t m = 0; m < std::size(members); ++m) {
                    for (const auto& text : texts) {
                        const std::u16string want = StandInsToKept((fonts.*members[m])(text));
                        ASSERT_EQ((fonts.*members[m])(StandInsToKept(text)), want)
                            << "type " << type << ", back " << back << ", font " << font.size() << ", member " << m;
                    }
                }
            }
        }
    }
}

// Arabic letters (AL) are right-to-left like Hebrew: a line of them stored in logical order
// reads back unchanged.
TEST_F(KeptCharacters, ArabicLettersRunRightToLeftLikeHebrew) {
    Style(fntType::TrueType);
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";
    EXPECT_EQ(fonts.AcadToEditWin(arabic), arabic);
    EXPECT_EQ(fonts.EditToacadWin(arabic), arabic);
    Style(fntType::WindowsHeb);
    EXPECT_EQ(fonts.cDosToWin(arabic + u" 12"), u" 12" + std::u16string(arabic.rbegin(), arabic.rend()));
}

// The diameter sign of a drawing's dimension beside Hebrew, in each form, both ways.
TEST_F(KeptCharacters, DiameterSignSurvivesEachFormBothWays) {
    const std::u16string edited = u"\u00D820 \u05DB\u05E0\u05D9\u05E1\u05D4";  // Ø20 כניסה
    for (int type = 0; type < 5; ++type) {
        for (const bool back : {false, true}) {
            Style(static_cast<fntType>(type), back);
            const std::u16string stored = fonts.EditToacadWin(edited);
            EXPECT_NE(stored.find(u'\u00D8'), std::u16string::npos) << "type " << type;
            EXPECT_EQ(stored.find(u'?'), std::u16string::npos) << "type " << type;
            EXPECT_EQ(fonts.AcadToEditWin(stored), edited) << "type " << type;
            EXPECT_EQ(fonts.AcadToEditWinG(fonts.EditToacadWinG(edited)), edited) << "type " << type;
        }
    }
    Style(fntType::TrueType);
    EXPECT_EQ(fonts.EditToacadWin(u"\u00D820"), u"\u00D820");
    EXPECT_EQ(fonts.AcadToEditWin(u"\u00D820"), u"\u00D820");
}

}  // namespace
}  // namespace lumo
