#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codec/utf8.h"
#include "guess/hebrew_letter_model.h"
#include "guess/reading_score.h"

namespace lumo::guess {
namespace {

std::u16string Reversed(std::u16string_view s) { return std::u16string(s.rbegin(), s.rend()); }

TEST(HebrewLetterModel, WordsReadBetterThanTheirReversals) {
    for (const std::u16string_view word : {u"שלום", u"בטון", u"מרפסת", u"ממ\"ד", u"מטבח", u"שינה", u"לדלתות", u"ריצוף"}) {
        EXPECT_GT(HebrewWordScore(word), HebrewWordScore(Reversed(word))) << Utf16ToUtf8(word);
        EXPECT_TRUE(KnownHebrewWord(word)) << Utf16ToUtf8(word);
    }
    // Behind prefixes the list leaves out; not where a prefix letter cannot stand.
    EXPECT_TRUE(KnownHebrewWord(u"ובמטבח"));
    EXPECT_TRUE(KnownHebrewWord(u"הקומה"));
    EXPECT_FALSE(KnownHebrewWord(u"חבטמ"));
    EXPECT_FALSE(KnownHebrewWord(u"ןוטב"));
}

TEST(ReadingScore, TheWayATextWasTypedReadsBetterThanAWrongDecoding) {
    struct Case { std::u16string_view typed, wrong; };
    const Case cases[] = {
        {u"חדר שינה", u"הניש רדח"},        // reversed words
        {u"קומה 2", u" קומה2"},            // a blank at the end, a digit glued on
        {u"גובה 3.40", u"גובה 04.3"},      // a number begun with zero
        {u"מטבח (ראשי)", u"מטבח )ראשי("},  // brackets the wrong way round
        {u"מפלס +3.20", u"מפלס 02.3+"},    // the sign after the number
        {u"שיפוע 20%", u"שיפוע %02"},
        {u"הערה: בטון", u"הערה :בטון"},    // punctuation before a word
        {u"קיר בטון", u"kir בטון"},        // lower-case Latin, as keys read elsewhere
        {u"שלום", u"\u2122\u2026\u0152\u02DC"},  // DOS letters read as Windows marks
    };
    for (const auto& c : cases) {
        EXPECT_GT(ReadingScore(c.typed), ReadingScore(c.wrong)) << Utf16ToUtf8(c.typed) << " / " << Utf16ToUtf8(c.wrong);
    }
    // A lone letter is a prefix or a label and counts for nothing.
    EXPECT_DOUBLE_EQ(ReadingScore(u"ב-20"), ReadingScore(u"20"));
    EXPECT_DOUBLE_EQ(ReadingScore(u""), 0.0);
}

}  // namespace
}  // namespace lumo::guess
