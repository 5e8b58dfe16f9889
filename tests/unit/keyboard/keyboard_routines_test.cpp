// The Hebrew text module's keyboard routines on the simulated keyboard.

#include <gtest/gtest.h>

#include "headless/simulated_keyboard.h"
#include "platform/keyboard.h"

namespace lumo::platform {
namespace {

using headless::SimulatedKeyboard;
using Activation = SimulatedKeyboard::Activation;

TEST(KeyboardRoutines, ActivatePassesTheBareLanguageWithReorder) {
    SimulatedKeyboard keyboard;
    ActivateHebrewLayout(keyboard);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kHebrew);
    ActivateEnglishLayout(keyboard);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kEnglishUs);
    // Exactly these values: the language alone, no layout part, and KLF_REORDER.
    EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{{0x040D, 0x8}, {0x0409, 0x8}}));
}

TEST(KeyboardRoutines, ActivatingALayoutThatIsNotLoadedChangesNothing) {
    SimulatedKeyboard keyboard({SimulatedKeyboard::kEnglishUs});
    ActivateHebrewLayout(keyboard);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{{0x040D, 0x8}}));
}

TEST(KeyboardRoutines, CurrentLayoutLanguageReadsTheHighWord) {
    struct Case {
        LayoutHandle layout;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0x04090409, 0},  // English (US)
        {0x040D040D, 1},  // Hebrew
        {0x04190419, 3},  // a third language
        {0xF03D040D, 3},  // a Hebrew layout whose layout part is not 0x040D
        {0xF0010409, 3},  // an English layout other than US
        {0x040D0409, 1},  // the high word decides, not the language
        {0x0409040D, 0},
    };
    for (const Case& c : cases) {
        SimulatedKeyboard keyboard({c.layout});
        EXPECT_EQ(CurrentLayoutLanguage(keyboard), c.expected) << std::hex << c.layout;
    }
}

TEST(KeyboardRoutines, HebrewStaysOnTheUsersOwnHebrewLayout) {
    // The bare language selects a loaded layout of that language from the active one onwards, so
    // a user on another Hebrew layout keeps it - and CurrentLayoutLanguage calls it 3.
    constexpr LayoutHandle kOtherHebrew = 0xF03D040D;
    SimulatedKeyboard keyboard({SimulatedKeyboard::kEnglishUs, SimulatedKeyboard::kHebrew, kOtherHebrew});
    keyboard.UserSwitchesTo(kOtherHebrew);
    ActivateHebrewLayout(keyboard);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), kOtherHebrew);
    EXPECT_EQ(CurrentLayoutLanguage(keyboard), 3);
}

}  // namespace
}  // namespace lumo::platform
