#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/text_io.h"
#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "guess/first_guess.h"
#include "guess/form_guess.h"

namespace lumo::guess {
namespace {

class FormGuessTest : public testing::Test {
protected:
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-guess-no-folder"};
};

// Stored strings from their Windows-1255 bytes in hex.
std::vector<std::u16string> Stored(std::initializer_list<const char*> hex) {
    std::vector<std::u16string> out;
    for (const char* h : hex) out.push_back(Widen(cli::HexToBytes(h).bytes));
    return out;
}

// "חדר שינה 3.40", "קומה 2" and "מטבח (ראשי)" as a style of each form stores them.
struct StyleCase {
    StoredForm form;
    std::vector<std::u16string> stored;
};

const std::vector<StyleCase>& Styles() {
    static const std::vector<StyleCase> cases{
        {{fntType::DosHebrew, false}, Stored({"20332E34308490899920988387", "2032848E8597", "288999809820298781888E"})},
        {{fntType::DosHebrew, true}, Stored({"878398209989908430342E3320", "97858E843220", "8E88818729209880998928"})},
        {{fntType::DosEnglish, false}, Stored({"20332F3430766268612072736A", "2032766E7565", "286861747220296A63796E"})},
        {{fntType::DosEnglishR, false}, Stored({"6A7372206168627630342F3320", "65756E763220", "6E79636A29207274616828"})},
        {{fntType::WindowsHeb, false}, Stored({"20332E3430E4F0E9F920F8E3E7", "2032E4EEE5F7", "28E9F9E0F82029E7E1E8EE"})},
        {{fntType::WindowsHeb, true}, Stored({"E7E3F820F9E9F0E430342E3320", "F7E5EEE43220", "EEE8E1E72920F8E0F9E928"})},
        {{fntType::TrueType, false}, Stored({"20E7E3F820F9E9F0E4332E3430", "20F7E5EEE432", "EEE8E1E72820F8E0F9E929"})},
        {{fntType::TrueType, true}, Stored({"30342E33E4F0E9F920F8E3E720", "32E4EEE5F720", "29E9F9E0F82028E7E1E8EE"})},
    };
    return cases;
}

TEST_F(FormGuessTest, NamesTheFormOfAStyleAndReadsItsTexts) {
    for (const auto& c : Styles()) {
        const auto g = GuessStoredForm(fonts, {}, c.stored);
        const std::string what = std::string(FontTypeKey(c.form.type)) + (c.form.backward ? " backward" : "");
        ASSERT_FALSE(g.answers.empty()) << what;
        const auto& best = g.answers.front();
        EXPECT_TRUE(best.Holds(c.form)) << what;
        EXPECT_GT(best.confidence, 0.99) << what;
        EXPECT_TRUE(g.readsHebrew) << what;
        ASSERT_EQ(best.readings.size(), 3u) << what;
        EXPECT_EQ(best.readings[1], u"קומה 2") << what;
        EXPECT_EQ(best.readings[2], u"מטבח (ראשי)") << what;
    }
}

TEST_F(FormGuessTest, OneTextIsEnoughForAWordWithAFinalLetter) {
    // "שלום" typed on the Latin keys, in visual order; DOS code page 862; Windows-1255 visual.
    struct Case { std::u16string stored; StoredForm form; };
    const Case cases[] = {
        {u"ouka", {fntType::DosEnglish, false}},
        {Widen("\x8D\x85\x8C\x99"), {fntType::DosHebrew, false}},
        {u"םולש", {fntType::WindowsHeb, false}},
    };
    for (const auto& c : cases) {
        const auto g = GuessStoredForm(fonts, {}, std::span(&c.stored, 1));
        EXPECT_TRUE(g.answers.front().Holds(c.form)) << FontTypeKey(c.form.type);
        EXPECT_EQ(g.answers.front().readings[0], u"שלום");
    }
}

TEST_F(FormGuessTest, FormsThatReadAndStoreAlikeAreOneAnswer) {
    // A keyboard font written backwards stores as the reversed keyboard form does, always.
    const auto& keys = Styles()[2].stored;
    const auto g = GuessStoredForm(fonts, {}, keys);
    EXPECT_EQ(g.answers.front().forms,
              (std::vector<StoredForm>{{fntType::DosEnglish, false}, {fntType::DosEnglishR, true}}));

    // Hebrew words alone in logical order: a TrueType style and a backward Windows one store
    // them alike, so the texts cannot tell them apart.
    const std::vector<std::u16string> words{u"חדר שינה", u"מטבח"};
    const auto alike = GuessStoredForm(fonts, {}, words);
    EXPECT_TRUE(alike.answers.front().Holds({fntType::TrueType, false}));
    EXPECT_TRUE(alike.answers.front().Holds({fntType::WindowsHeb, true}));

    // A DOS form reads those Windows letters as they are too, but would store them back as DOS
    // letters: a separate, lower answer.
    const auto dos = std::find_if(alike.answers.begin(), alike.answers.end(),
                                  [](const FormAnswer& a) { return a.Holds({fntType::DosHebrew, false}); });
    ASSERT_NE(dos, alike.answers.end());
    EXPECT_EQ(dos->readings, alike.answers.front().readings);
    EXPECT_FALSE(dos->Holds({fntType::TrueType, false}));
    EXPECT_LT(dos->score, alike.answers.front().score);
}

TEST_F(FormGuessTest, AnswersAreRankedAndTheirConfidencesAddUp) {
    const auto g = GuessStoredForm(fonts, {}, Styles()[0].stored);
    double total = 0;
    std::size_t forms = 0;
    for (std::size_t i = 0; i < g.answers.size(); ++i) {
        total += g.answers[i].confidence;
        forms += g.answers[i].forms.size();
        if (i > 0) {
            EXPECT_LE(g.answers[i].score, g.answers[i - 1].score);
        }
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
    EXPECT_EQ(forms, kAllStoredForms.size());
}

TEST_F(FormGuessTest, OnlyTheCandidatesAreTriedAndTheContextIsKept) {
    const StyleContext before{fntType::WindowsHeb, true, u"MYFONT", FontTypeSource::Definition};
    fonts.Restore(before);
    const StoredForm forward[] = {{fntType::DosHebrew, false}, {fntType::DosEnglish, false}, {fntType::TrueType, false}};
    // The backward Windows style: among forward forms only, none reads it as well.
    const auto g = GuessStoredForm(fonts, {}, Styles()[5].stored, forward);
    std::size_t forms = 0;
    for (const auto& a : g.answers) {
        forms += a.forms.size();
        for (const auto f : a.forms) EXPECT_FALSE(f.backward);
    }
    EXPECT_EQ(forms, 3u);
    EXPECT_EQ(fonts.Context(), before);
}

TEST_F(FormGuessTest, TextsWithoutHebrewGiveNothingToGoBy) {
    const std::vector<std::u16string> latin{u"PVC 110", u"", u"A/C"};
    EXPECT_FALSE(GuessStoredForm(fonts, {}, latin).readsHebrew);
    EXPECT_FALSE(GuessStoredForm(fonts, {}, std::vector<std::u16string>{}).readsHebrew);
    EXPECT_TRUE(GuessStoredForm(fonts, {}, std::vector<std::u16string>{}, std::vector<StoredForm>{}).answers.empty());
}

TEST_F(FormGuessTest, AnEditorGuessesOnlyForAFontNothingTypes) {
    const auto& keys = Styles()[2].stored;  // forward keyboard texts
    const StyleContext unlisted{fntType::DosHebrew, false, u"C:\\FONTS\\NEW", FontTypeSource::Default};
    EXPECT_EQ(ConfidentFontType(fonts, unlisted, keys), fntType::DosEnglish);
    // A type the definition file or a name rule gives stands, however the texts read.
    for (const auto source : {FontTypeSource::Definition, FontTypeSource::NameRule}) {
        StyleContext typed = unlisted;
        typed.source = source;
        EXPECT_EQ(ConfidentFontType(fonts, typed, keys), std::nullopt);
    }
    // Texts that already read in the default type, or hold no Hebrew, change nothing.
    EXPECT_EQ(ConfidentFontType(fonts, unlisted, Styles()[0].stored), std::nullopt);
    EXPECT_EQ(ConfidentFontType(fonts, unlisted, std::vector<std::u16string>{u"PVC 110"}), std::nullopt);
    // Only the style's own direction is tried: backward keyboard texts in a forward style read
    // as the reversed keyboard form, which stores them alike.
    EXPECT_EQ(ConfidentFontType(fonts, unlisted, Styles()[3].stored), fntType::DosEnglishR);
    StyleContext backward = unlisted;
    backward.backward = true;
    EXPECT_EQ(ConfidentFontType(fonts, backward, Styles()[3].stored), fntType::DosEnglish);
}

}  // namespace
}  // namespace lumo::guess
