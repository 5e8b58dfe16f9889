#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/cp1255.h"
#include "codec/dos_codes.h"
#include "fonts/TfrmFonts.h"
#include "support/conversion_holder.h"
#include "support/hebrew_notation.h"
#include "support/random_texts.h"

namespace lumo {
namespace {

using test::Heb;
using test::WinBytes;

using Conversions = test::ConversionHolder;

std::u16string Stored(std::string_view bytes) { return Widen(bytes); }

TEST_F(Conversions, WorkedExamples) {
    enum class Op { ToEdit, ToStored, ToEditDos, ToStoredDos };
    struct Case { Op op; fntType type; bool back; std::string in; std::string out; };
    // Both sides in the notation; "\x81\x80" are DOS bet, alef.
    const Case cases[] = {
        {Op::ToEdit, fntType::WindowsHeb, false, " 12BA", "AB 12"},
        {Op::ToEdit, fntType::WindowsHeb, false, "cd BA", "ABcd "},
        {Op::ToEdit, fntType::WindowsHeb, false, "(BA)", "(AB)"},
        {Op::ToStored, fntType::WindowsHeb, false, "(AB)", "(BA)"},
        {Op::ToStored, fntType::WindowsHeb, false, "f(x)", "f)x("},
        {Op::ToStored, fntType::DosHebrew, false, "AB 12", " 12\x81\x80"},
        {Op::ToStored, fntType::DosEnglish, false, "AB 12", " 12ct"},
        {Op::ToStored, fntType::DosEnglishR, false, "AB 12", "tc21 "},
        {Op::ToEdit, fntType::DosEnglishR, false, "tc21 ", "AB 12"},
        {Op::ToEdit, fntType::TrueType, false, "AB", "AB"},
        {Op::ToStored, fntType::TrueType, false, "AB", "AB"},
        {Op::ToStored, fntType::WindowsHeb, true, "AB", "AB"},
        {Op::ToEditDos, fntType::DosEnglishR, false, "tc21 ", " 12BA"},
        {Op::ToStoredDos, fntType::DosHebrew, false, " 12BA", " 12\x81\x80"},
        // Typed 'AB cd' is stored with the blank on the far side of the Latin run.
        {Op::ToStored, fntType::WindowsHeb, false, "AB cd", " cdBA"},
        {Op::ToStored, fntType::WindowsHeb, false, "ABcd ", "cd BA"},
        // DOS Hebrew letters read back through the flip; %%nnn codes decode first.
        {Op::ToEdit, fntType::DosHebrew, false, " 12\x81\x80", "AB 12"},
        {Op::ToEdit, fntType::DosHebrew, false, "%%129\x80", "AB"},
        // Only %%nnn letters and no raw letter: counts as English, no decoding, no flip.
        {Op::ToEdit, fntType::DosHebrew, false, "%%129%%128 (1)", "%%129%%128 )1("},
        {Op::ToEdit, fntType::DosEnglish, false, " 12ct", "AB 12"},
        {Op::ToEdit, fntType::DosEnglish, false, "XYZ 123", "XYZ 123"},  // capitals and digits never map
        {Op::ToEditDos, fntType::DosEnglish, false, "ct", "BA"},
        {Op::ToStoredDos, fntType::DosEnglishR, false, "BA 12", "21 tc"},
        {Op::ToEditDos, fntType::DosHebrew, false, "%%128\x81", "AB"},
    };
    for (const auto& c : cases) {
        Style(c.type, c.back);
        const std::u16string in = (c.op == Op::ToEdit || c.op == Op::ToEditDos) ? Stored(WinBytes(c.in)) : Heb(c.in);
        std::u16string got;
        switch (c.op) {
            case Op::ToEdit: got = fonts.AcadToEditWin(in); break;
            case Op::ToStored: got = fonts.EditToacadWin(in); break;
            case Op::ToEditDos: got = fonts.AcadToEditDos(in); break;
            case Op::ToStoredDos: got = fonts.EditToacadDos(in); break;
        }
        const std::u16string want = (c.op == Op::ToEdit || c.op == Op::ToEditDos) ? Heb(c.out) : Stored(WinBytes(c.out));
        EXPECT_EQ(got, want) << "case " << (&c - cases) << ": '" << c.in << "'";
    }
}

TEST_F(Conversions, EmptyTextStaysEmptyEverywhere) {
    for (int t = 0; t < 5; ++t) {
        for (const bool back : {false, true}) {
            Style(static_cast<fntType>(t), back, u"IRON");
            EXPECT_EQ(fonts.AcadToEditWin(u""), u"");
            EXPECT_EQ(fonts.EditToacadWin(u""), u"");
            EXPECT_EQ(fonts.AcadToEditWinG(u""), u"");
            EXPECT_EQ(fonts.EditToacadWinG(u""), u"");
            EXPECT_EQ(fonts.AcadToEditDos(u""), u"");
            EXPECT_EQ(fonts.EditToacadDos(u""), u"");
        }
    }
    EXPECT_EQ(fonts.ConvertLeftToRight(u""), u"");
    EXPECT_EQ(fonts.ConvertRightToLeft(u""), u"");
    EXPECT_EQ(fonts.cDosToWin(u""), u"");
    EXPECT_EQ(fonts.cWinToDos(u""), u"");
}

TEST_F(Conversions, EditedFormsHoldNoNul) {
    // A Windows edit control ends its text at a NUL; the editors' text must never hold one.
    const std::u16string stored = std::u16string(1, u'\0') + u"a" + std::u16string(1, u'\0') + Stored("\xE0\x80") + std::u16string(1, u'\0');
    for (int t = 0; t < 5; ++t) {
        for (const bool back : {false, true}) {
            Style(static_cast<fntType>(t), back);
            for (const auto& edited : {fonts.AcadToEditWin(stored), fonts.AcadToEditWinG(stored), fonts.AcadToEditDos(stored)}) {
                EXPECT_EQ(edited.find(u'\0'), std::u16string::npos) << t << back;
                EXPECT_EQ(edited.size(), stored.size()) << t << back;
            }
        }
    }
    Style(fntType::WindowsHeb);
    EXPECT_EQ(fonts.AcadToEditWin(std::u16string(1, u'\0') + u"ab"), u"?ab");
}

TEST_F(Conversions, BracketsAreMirroredInTheLineFamilyOnly) {
    Style(fntType::WindowsHeb);
    EXPECT_EQ(fonts.EditToacadWin(u"f(x)<[y]>{z}"), u"f)x(>[y]<{z}");
    EXPECT_EQ(fonts.AcadToEditWin(u"f)x(>[y]<{z}"), u"f(x)<[y]>{z}");
    EXPECT_EQ(fonts.EditToacadWinG(u"f(x)<y>"), u"f(x)<y>");
    EXPECT_EQ(fonts.AcadToEditWinG(u"f(x)<y>"), u"f(x)<y>");
    EXPECT_EQ(fonts.EditToacadDos(u"f(x)"), u"f(x)");
    EXPECT_EQ(fonts.AcadToEditDos(u"f(x)"), u"f(x)");
    Style(fntType::TrueType);
    EXPECT_EQ(fonts.EditToacadWin(u"f(x)"), u"f(x)");
}

TEST_F(Conversions, IsEnglishOnlyLooksForTheLettersOfTheGivenForm) {
    EXPECT_FALSE(fonts.isEnglishOnly(Stored("a\x80"), fntType::DosHebrew));
    EXPECT_TRUE(fonts.isEnglishOnly(Heb("aA"), fntType::DosHebrew));
    EXPECT_FALSE(fonts.isEnglishOnly(Heb("aA"), fntType::WindowsHeb));
    EXPECT_FALSE(fonts.isEnglishOnly(Heb("T"), fntType::TrueType));
    EXPECT_TRUE(fonts.isEnglishOnly(Heb("AB"), fntType::DosEnglish));
    EXPECT_TRUE(fonts.isEnglishOnly(Heb("AB"), fntType::DosEnglishR));
    EXPECT_TRUE(fonts.isEnglishOnly(u"", fntType::WindowsHeb));
}

// Each letter alone is Hebrew to its form, the first (alef) and the last (tav) included: a DOS
// letter (128..154) reads as the Windows-1255 letter 96 above it, and a Windows letter (224..250)
// makes a text Hebrew to a Windows style; the bytes just outside are not letters.
TEST_F(Conversions, EveryLetterAloneIsHebrewToItsForm) {
    Style(fntType::DosHebrew);
    for (int i = 0; i < 27; ++i) {
        const std::string dos(1, static_cast<char>(128 + i));
        const std::string win(1, static_cast<char>(224 + i));
        EXPECT_EQ(fonts.AcadToEditWin(Stored(dos)), Stored(win)) << 128 + i;
        EXPECT_FALSE(fonts.isEnglishOnly(Stored(dos), fntType::DosHebrew)) << 128 + i;
        EXPECT_FALSE(fonts.isEnglishOnly(Stored(win), fntType::WindowsHeb)) << 224 + i;
    }
    EXPECT_TRUE(fonts.isEnglishOnly(Stored("\x7F\x9B"), fntType::DosHebrew));
    EXPECT_TRUE(fonts.isEnglishOnly(Stored("\xDF\xFB"), fntType::WindowsHeb));
}

TEST_F(Conversions, BackwardStylesReverseTheStoredString) {
    Style(fntType::WindowsHeb, true);
    EXPECT_EQ(fonts.EditToacadWin(Heb("AB 12")), Stored(WinBytes("AB21 ")));
    EXPECT_EQ(fonts.AcadToEditWin(Stored(WinBytes("AB21 "))), Heb("AB 12"));
    Style(fntType::DosEnglish, true);
    EXPECT_EQ(fonts.EditToacadDos(Heb("BA")), u"tc");
    EXPECT_EQ(fonts.AcadToEditDos(u"tc"), Heb("BA"));
}

TEST_F(Conversions, SymbolFontsRoundTripTheirSpecialPositions) {
    // Stored bytes 155..161 of a symbol font; 155 arrives as U+203A and stays that character.
    Style(fntType::DosHebrew, false, u"IRON");
    const std::u16string stored = Stored("\x9B\x9C\xA1 \x80");
    const std::u16string edited = fonts.AcadToEditWin(stored);
    EXPECT_EQ(edited, Heb("A") + u"\u203A%%156%%161 ");
    // Written back, the positions stay %%nnn codes, which the host draws as those characters.
    EXPECT_EQ(fonts.EditToacadWin(edited), Stored("\x9B%%156%%161 \x80"));
    // Typing the multiplication sign writes position 161.
    EXPECT_EQ(fonts.EditToacadWin(Heb("A 5") + u"\u00D7" + u"3"), Stored(" 5\xA1" "3\x80"));
    // Without Hebrew, only the symbol map applies.
    EXPECT_EQ(fonts.EditToacadWin(u"5\u00D73"), Stored("5\xA1" "3"));
    EXPECT_EQ(fonts.AcadToEditWin(Stored("5\xA1" "3")), u"5%%1613");
}


std::u16string HebrewLetters() {
    std::u16string s;
    for (char16_t c = 0x05D0; c <= 0x05EA; ++c) s.push_back(c);
    return s;
}

TEST_F(Conversions, TextsReadBackAsTheyWereWritten) {
    const std::u16string hebrewDigitsBlanks = HebrewLetters() + u"0123456789   ";
    const std::u16string withLatin = hebrewDigitsBlanks + u"abcXYZ()[]{}<>.,:;!?\"'-+*/=_%$#@&";
    struct Case { fntType type; std::u16string alphabet; };
    const Case cases[] = {
        {fntType::DosHebrew, withLatin},
        {fntType::DosEnglish, hebrewDigitsBlanks},
        {fntType::DosEnglishR, hebrewDigitsBlanks},
        {fntType::WindowsHeb, withLatin},
        {fntType::TrueType, HebrewLetters() + u"  "},
        {fntType::TrueType, u"abcdefXYZ0123456789   "},
    };
    for (const auto& c : cases) {
        for (const bool back : {false, true}) {
            Style(c.type, back);
            for (const auto& text : test::RandomTexts(c.alphabet, 300, 7u + static_cast<unsigned>(c.type), 24)) {
                // A typed %%nnn code of a letter reads back as the letter: not a round trip.
                if (c.type == fntType::DosHebrew && DecodeDosCodes(Narrow(text)) != Narrow(text)) continue;
                EXPECT_EQ(fonts.AcadToEditWin(fonts.EditToacadWin(text)), text)
                    << "line, type " << static_cast<int>(c.type) << ", back " << back;
                EXPECT_EQ(fonts.AcadToEditWinG(fonts.EditToacadWinG(text)), text)
                    << "grid, type " << static_cast<int>(c.type) << ", back " << back;
            }
        }
    }
}

TEST_F(Conversions, DosFamilyKeepsVisualOrderAndReadsBackHebrewText) {
    const std::u16string alphabet = HebrewLetters() + u"0123456789 ";
    for (int t = 0; t < 5; ++t) {
        for (const bool back : {false, true}) {
            Style(static_cast<fntType>(t), back);
            for (const auto& text : test::RandomTexts(alphabet, 200, 99u + static_cast<unsigned>(t), 24)) {
                if (fonts.cStType == fntType::TrueType) continue;  // reordered both ways
                EXPECT_EQ(fonts.AcadToEditDos(fonts.EditToacadDos(text)), text) << "type " << t;
            }
        }
    }
}

}  // namespace
}  // namespace lumo
