// The shared keyboard mode in the multiline editor's configuration (PressedButtonsPolicy), on a
// small headless form of its own run through the module's editor session: Hebrew and English buttons of which the one
// of the language is pressed, Timer2 as the delay, the unit's flag as the busy mark, outside
// switches followed only after 100 ms (a third language then gives English when Hebrew is
// pressed, else Hebrew), the hook from creation to destruction, Hebrew at every activation and
// English on closing. (The line editor's configuration is shown by line_editor_language_test.)

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "editors/keyboard_mode.h"
#include "forms/form.h"
#include "headless/backend.h"
#include "headless/simulated_keyboard.h"
#include "server/editor_session.h"

namespace lumo::editors {
namespace {

using headless::SimulatedKeyboard;
using Activation = SimulatedKeyboard::Activation;
using platform::kLangEnglish;
using platform::kLangHebrew;

constexpr platform::LayoutHandle kRussian = 0x04190419;
const Activation kToEnglish{kLangEnglish, platform::kKlfReorder};
const Activation kToHebrew{kLangHebrew, platform::kKlfReorder};

// The multiline editor's language controls and events, and nothing else.
class MultilineForm {
public:
    MultilineForm(forms::Backend& backend, KeyboardUnit& unit) : unit_(unit) {
        form_ = backend.CreateForm({.name = u"frmmtext", .caption = u"Multiline", .clientSize = {400, 200}});
        forms::Form& f = *form_;
        forms::ToolBar& bar = f.AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 400, 29}, .align = forms::Align::Top});
        btnHeb = &f.AddToolButton({.name = u"btnHeb", .parent = &bar, .bounds = {0, 2, 23, 22}});
        btnEng = &f.AddToolButton({.name = u"btnEng", .parent = &bar, .bounds = {23, 2, 23, 22}});
        for (forms::ToolButton* b : {btnHeb, btnEng}) {
            b->SetStyle(forms::ToolButtonStyle::Check);
            b->SetGrouped(true);
        }
        Timer2 = &f.AddTimer(u"Timer2");
        Timer2->SetInterval(100);
        keyboard.emplace(unit, PressedButtonsPolicy(*btnHeb, *btnEng, unit, *Timer2));
        btnHeb->OnClick = [this] { keyboard->ShowAndActivate(kLangHebrew); };
        btnEng->OnClick = [this] { keyboard->ShowAndActivate(kLangEnglish); };
        Timer2->OnTimer = [this] { keyboard->DelayElapsed(); };
        f.OnCreate = [this] { keyboard->WindowEventHappened(WindowEvent::Creation); };
        f.OnActivate = [this] { keyboard->WindowEventHappened(WindowEvent::Activation); };
        f.OnClose = [this] { keyboard->WindowEventHappened(WindowEvent::Closing); };
        f.Loaded();
    }
    ~MultilineForm() {
        keyboard->WindowEventHappened(WindowEvent::Destruction);
        form_.reset();
    }

    forms::ModalResult ShowModal() { return form_->ShowModal(); }
    void LanguageChanged(platform::LanguageId lang) { keyboard->LanguageChanged(lang); }
    bool busy() const { return unit_.busy; }

    forms::ToolButton* btnHeb = nullptr;
    forms::ToolButton* btnEng = nullptr;
    forms::Timer* Timer2 = nullptr;
    std::optional<KeyboardMode> keyboard;

private:
    KeyboardUnit& unit_;
    std::unique_ptr<forms::Form> form_;
};

class MultilineKeyboardModeTest : public ::testing::Test {
protected:
    // Opens the editor as a command does, plays the user's script, and frees it.
    void RunEditor() {
        user.CloseBox();
        server::EditorSession session(frmmtext, [&] {
            return std::make_unique<MultilineForm>(backend, server::KeyboardUnitFor(unit, frmmtext, keyboard));
        });
        EXPECT_EQ(keyboard.hookCount(), 1u);  // installed on creation
        session.ShowModal();
        EXPECT_EQ(ActiveLanguage(), kLangEnglish);  // English on closing
        EXPECT_EQ(keyboard.hookCount(), 1u);        // kept until destruction
        EXPECT_TRUE(user.empty());
    }
    platform::LanguageId ActiveLanguage() { return platform::LanguageOf(keyboard.GetKeyboardLayout()); }
    MultilineForm& editor() { return *frmmtext; }
    bool HebrewPressed() { return editor().btnHeb->Down() && !editor().btnEng->Down(); }
    bool EnglishPressed() { return editor().btnEng->Down() && !editor().btnHeb->Down(); }

    headless::Backend backend;
    headless::User& user = backend.user();
    SimulatedKeyboard keyboard;
    std::unique_ptr<KeyboardUnit> unit;
    std::unique_ptr<MultilineForm> frmmtext;
};

TEST_F(MultilineKeyboardModeTest, HebrewAtEveryActivationEnglishOnClosingHookUntilDestruction) {
    for (int run = 0; run < 2; ++run) {
        user.Then([&](forms::Form&) {
                EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{kToHebrew}));
                EXPECT_TRUE(HebrewPressed());
                keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
            })
            .Wait(100)
            .Then([&](forms::Form&) { EXPECT_TRUE(EnglishPressed()); })
            .Reactivate()
            .Then([&](forms::Form&) {
                EXPECT_EQ(ActiveLanguage(), kLangHebrew);
                EXPECT_TRUE(HebrewPressed());
            });
        keyboard.ClearActivations();
        RunEditor();
        EXPECT_EQ(keyboard.hookCount(), 0u);  // the session freed the editor
        EXPECT_EQ(frmmtext, nullptr);
    }
}

TEST_F(MultilineKeyboardModeTest, AnOutsideSwitchIsShownAndActivatedAfter100ms) {
    user.Then([&](forms::Form&) {
            keyboard.ClearActivations();
            keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
            EXPECT_TRUE(HebrewPressed());  // nothing shown yet
            EXPECT_TRUE(editor().busy());
            EXPECT_TRUE(editor().Timer2->Enabled());
            keyboard.UserSwitchesTo(kRussian);  // ignored while busy
        })
        .Wait(99)
        .Then([&](forms::Form&) {
            EXPECT_TRUE(HebrewPressed());
            EXPECT_TRUE(keyboard.activations().empty());
        })
        .Wait(1)
        .Then([&](forms::Form&) {
            EXPECT_TRUE(EnglishPressed());
            EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{kToEnglish}));
            EXPECT_EQ(ActiveLanguage(), kLangEnglish);
            EXPECT_FALSE(editor().busy());
            EXPECT_FALSE(editor().Timer2->Enabled());
        });
    RunEditor();
}

TEST_F(MultilineKeyboardModeTest, AThirdLanguageIsDecidedAfter100msByThePressedButton) {
    struct Case {
        const char16_t* pressBefore;
        Activation after;
        platform::LanguageId language;
    };
    for (const Case c : {Case{u"btnHeb", kToEnglish, kLangEnglish}, Case{u"btnEng", kToHebrew, kLangHebrew}}) {
        SCOPED_TRACE(c.language);
        user.Click(c.pressBefore)
            .Wait(100)
            .Then([&](forms::Form&) {
                keyboard.ClearActivations();
                keyboard.UserSwitchesTo(kRussian);
                EXPECT_EQ(platform::LanguageOf(keyboard.GetKeyboardLayout()), platform::LanguageOf(kRussian));  // not at once
                EXPECT_TRUE(keyboard.activations().empty());
            })
            .Wait(100)
            .Then([&](forms::Form&) {
                EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{c.after}));
                EXPECT_EQ(ActiveLanguage(), c.language);
                EXPECT_EQ(editor().btnHeb->Down(), c.language == kLangHebrew);
                EXPECT_FALSE(editor().busy());
            });
        RunEditor();
    }
}

}  // namespace
}  // namespace lumo::editors
