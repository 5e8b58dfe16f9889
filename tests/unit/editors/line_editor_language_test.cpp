// The line editor's keyboard language handling on the simulated keyboard: English after
// creation, Hebrew on activation, English after closing, outside switches followed through the
// unit's language hook, the delayed re-activation by tmr3, Alt+Shift and btnLang.

#include <gtest/gtest.h>

#include "editors/line_editor_rig.h"
#include "forms/keys.h"

namespace lumo::editors {
namespace {

using headless::SimulatedKeyboard;
using Activation = SimulatedKeyboard::Activation;
using testing::LineEditorRig;

constexpr platform::LayoutHandle kRussian = 0x04190419;
const Activation kToEnglish{platform::kLangEnglish, platform::kKlfReorder};
const Activation kToHebrew{platform::kLangHebrew, platform::kKlfReorder};

class LineEditorLanguageTest : public LineEditorRig {
protected:
    platform::LanguageId ActiveLanguage() { return platform::LanguageOf(keyboard.GetKeyboardLayout()); }
    int Picture() { return editor().btnLang->ImageIndex(); }
    // Runs Newtext on a fresh text with the user's script so far, closing with OK.
    void RunNewtext() {
        user.Click(u"btnOk");
        const auto h = AddText(u"S4");
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
        EXPECT_TRUE(user.empty());
    }
};

TEST_F(LineEditorLanguageTest, EnglishAfterCreationHebrewWhenActiveEnglishAfterClosing) {
    for (const char16_t* close : {u"btnOk", u"btnCansel"}) {
        keyboard.ClearActivations();
        user.Then([&](forms::Form&) {
            EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{kToEnglish, kToHebrew}));
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            EXPECT_EQ(Picture(), kPictureHebrew);
            EXPECT_EQ(keyboard.hookCount(), 1u);
        });
        user.Click(close);
        const auto h = AddText(u"S4");
        ASSERT_TRUE(module.Newtext(simhost::FormatHandle(h)).ok());
        EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
        EXPECT_EQ(keyboard.activations().back(), kToEnglish);
        EXPECT_EQ(keyboard.hookCount(), 0u);  // removed on closing
    }
}

TEST_F(LineEditorLanguageTest, HebrewAgainAtEveryActivation) {
    user.Then([&](forms::Form&) { keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs); })
        .Wait(100)
        .Then([&](forms::Form&) { EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish); })
        .Reactivate()
        .Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            EXPECT_EQ(Picture(), kPictureHebrew);
        });
    RunNewtext();
}

TEST_F(LineEditorLanguageTest, OutsideSwitchShowsAtOnceAndIsActivatedAgainAfter100ms) {
    struct Case {
        platform::LayoutHandle to;
        int picture;
        platform::LanguageId language;
    };
    for (const Case c : {Case{SimulatedKeyboard::kEnglishUs, kPictureEnglish, platform::kLangEnglish},
                         Case{SimulatedKeyboard::kHebrew, kPictureHebrew, platform::kLangHebrew}}) {
        SCOPED_TRACE(c.to);
        user.Then([&](forms::Form&) {
                if (c.to == SimulatedKeyboard::kHebrew) keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
            })
            .Wait(100)
            .Then([&](forms::Form&) {
                keyboard.ClearActivations();
                keyboard.UserSwitchesTo(c.to);
                EXPECT_EQ(Picture(), c.picture);
                EXPECT_TRUE(editor().langd);
                EXPECT_TRUE(editor().tmr3->Enabled());
                EXPECT_TRUE(keyboard.activations().empty());
                // Within the 100 ms further notifications are ignored.
                keyboard.UserSwitchesTo(c.to == SimulatedKeyboard::kHebrew ? SimulatedKeyboard::kEnglishUs : SimulatedKeyboard::kHebrew);
                EXPECT_EQ(Picture(), c.picture);
                keyboard.UserSwitchesTo(c.to);
            })
            .Wait(99)
            .Then([&](forms::Form&) { EXPECT_TRUE(keyboard.activations().empty()); })
            .Wait(1)
            .Then([&](forms::Form&) {
                EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{{c.language, platform::kKlfReorder}}));
                EXPECT_FALSE(editor().langd);
                EXPECT_FALSE(editor().tmr3->Enabled());
                EXPECT_EQ(ActiveLanguage(), c.language);
            });
        RunNewtext();
    }
}

TEST_F(LineEditorLanguageTest, AThirdLanguageBringsHebrewBackAtOnce) {
    user.Then([&](forms::Form&) {
            keyboard.ClearActivations();
            keyboard.UserSwitchesTo(kRussian);
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{kToHebrew}));
            EXPECT_EQ(Picture(), kPictureHebrew);
            EXPECT_FALSE(editor().langd);
        })
        .Wait(100);
    RunNewtext();
    EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
}

TEST_F(LineEditorLanguageTest, AltShiftTogglesAtKeyRelease) {
    user.Press(forms::vk::Shift, {.alt = true})
        .Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
            EXPECT_EQ(Picture(), kPictureEnglish);
            EXPECT_FALSE(editor().isLangChange);
        })
        .Wait(100)
        .Press(forms::vk::Alt, {.shift = true})
        .Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            EXPECT_EQ(Picture(), kPictureHebrew);
        })
        .Wait(100)
        .Type(u"Edit1", u"a")  // an ordinary key switches nothing
        .Then([&](forms::Form&) { EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew); });
    RunNewtext();
}

TEST_F(LineEditorLanguageTest, BtnLangClickedTwiceReturns) {
    user.Click(u"btnLang")
        .Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
            EXPECT_EQ(Picture(), kPictureEnglish);
        })
        .Wait(100)
        .Click(u"btnLang")
        .Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            EXPECT_EQ(Picture(), kPictureHebrew);
        });
    RunNewtext();
}

TEST_F(LineEditorLanguageTest, ASecondEditorFollowsOutsideSwitchesToo) {
    RunNewtext();
    user.Then([&](forms::Form&) {
            EXPECT_EQ(keyboard.hookCount(), 1u);
            keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
            EXPECT_EQ(Picture(), kPictureEnglish);
            EXPECT_TRUE(editor().tmr3->Enabled());
        })
        .Wait(100);
    RunNewtext();
}

TEST_F(LineEditorLanguageTest, WithoutAHookTheEditorStillSwitchesItself) {
    keyboard.SetHookInstallationFails(true);
    user.Then([&](forms::Form&) {
            EXPECT_EQ(ActiveLanguage(), platform::kLangHebrew);
            keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
            EXPECT_EQ(Picture(), kPictureHebrew);  // not followed
        })
        .Click(u"btnLang")
        .Then([&](forms::Form&) { EXPECT_EQ(Picture(), kPictureEnglish); });
    RunNewtext();
    EXPECT_EQ(ActiveLanguage(), platform::kLangEnglish);
}

}  // namespace
}  // namespace lumo::editors
