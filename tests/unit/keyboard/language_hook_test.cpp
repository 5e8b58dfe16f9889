// An editor unit's language hook on the simulated keyboard.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/simulated_keyboard.h"
#include "platform/keyboard.h"
#include "platform/language_hook.h"

namespace lumo::platform {
namespace {

using headless::SimulatedKeyboard;

struct Call {
    int code;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Call&) const = default;
};

class LanguageHookTest : public ::testing::Test {
protected:
    SimulatedKeyboard keyboard;
    std::vector<std::string> events;
    std::vector<LanguageId> heard;
    LanguageHook unit{keyboard, [this](LanguageId language) {
                          events.push_back("handler");
                          heard.push_back(language);
                      }};
};

TEST_F(LanguageHookTest, InstallsOnceAndRemovalAllowsANewInstall) {
    EXPECT_FALSE(unit.installed());
    unit.RemoveLanguageHook();  // nothing to remove
    unit.InstallLanguageHook(0x400000);
    unit.InstallLanguageHook(0x400000);
    EXPECT_TRUE(unit.installed());
    EXPECT_EQ(keyboard.hookCount(), 1u);
    EXPECT_EQ(keyboard.hookModuleInstances(), (std::vector<std::uintptr_t>{0x400000}));

    unit.RemoveLanguageHook();
    EXPECT_FALSE(unit.installed());
    EXPECT_EQ(keyboard.hookCount(), 0u);
    keyboard.UserSwitchesTo(SimulatedKeyboard::kHebrew);
    EXPECT_TRUE(heard.empty());

    // A later window of the same unit installs its own hook again and follows switches.
    unit.InstallLanguageHook();
    EXPECT_EQ(keyboard.hookCount(), 1u);
    keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(heard, (std::vector<LanguageId>{kLangEnglish}));
}

TEST_F(LanguageHookTest, DestroyingTheUnitRemovesItsHook) {
    {
        LanguageHook other(keyboard, [](LanguageId) {});
        other.InstallLanguageHook();
        EXPECT_EQ(keyboard.hookCount(), 1u);
    }
    EXPECT_EQ(keyboard.hookCount(), 0u);
}

TEST_F(LanguageHookTest, PassesOnFirstThenHandsTheLowWordToTheHandler) {
    std::vector<Call> passedOn;
    const auto older = keyboard.SetThreadShellHook(
        [&](int code, std::uintptr_t wParam, std::intptr_t lParam) {
            events.push_back("next");
            passedOn.push_back({code, wParam, lParam});
            return std::intptr_t{42};
        },
        0);
    unit.InstallLanguageHook();

    // A Hebrew layout with the top bit set: lParam is negative, the language still 0x040D.
    const std::intptr_t lParam = LayoutHandleToLParam(0xF03D040D);
    EXPECT_EQ(keyboard.DeliverShellNotification(kHshellLanguage, 0x1234, lParam), 42);
    EXPECT_EQ(events, (std::vector<std::string>{"next", "handler"}));
    EXPECT_EQ(passedOn, (std::vector<Call>{{kHshellLanguage, 0x1234, lParam}}));
    EXPECT_EQ(heard, (std::vector<LanguageId>{kLangHebrew}));

    // Other shell notifications, and negative codes, are passed on and nothing else.
    events.clear();
    EXPECT_EQ(keyboard.DeliverShellNotification(4 /* HSHELL_WINDOWACTIVATED */, 0x1234, 0), 42);
    EXPECT_EQ(keyboard.DeliverShellNotification(-1, 0, LayoutHandleToLParam(SimulatedKeyboard::kHebrew)), 42);
    EXPECT_EQ(events, (std::vector<std::string>{"next", "next"}));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LanguageHookTest, HearsUserSwitchesAndTheEditorsOwnActivations) {
    unit.InstallLanguageHook();
    keyboard.UserSwitchesTo(0x04190419);  // a third language
    ActivateHebrewLayout(keyboard);       // the editor's own switch is heard too
    ActivateHebrewLayout(keyboard);       // already active: no change, no notification
    ActivateEnglishLayout(keyboard);
    EXPECT_EQ(heard, (std::vector<LanguageId>{0x0419, kLangHebrew, kLangEnglish}));
}

TEST_F(LanguageHookTest, AFailedInstallLeavesNoHookAndALaterOneTriesAgain) {
    keyboard.SetHookInstallationFails(true);
    unit.InstallLanguageHook();
    EXPECT_FALSE(unit.installed());
    keyboard.UserSwitchesTo(SimulatedKeyboard::kHebrew);
    EXPECT_TRUE(heard.empty());

    keyboard.SetHookInstallationFails(false);
    unit.InstallLanguageHook();
    EXPECT_TRUE(unit.installed());
    keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(heard, (std::vector<LanguageId>{kLangEnglish}));
}

TEST_F(LanguageHookTest, EachUnitHasItsOwnHook) {
    std::vector<LanguageId> otherHeard;
    LanguageHook other(keyboard, [&](LanguageId language) { otherHeard.push_back(language); });
    unit.InstallLanguageHook();
    other.InstallLanguageHook();
    keyboard.UserSwitchesTo(SimulatedKeyboard::kHebrew);
    EXPECT_EQ(heard, (std::vector<LanguageId>{kLangHebrew}));
    EXPECT_EQ(otherHeard, (std::vector<LanguageId>{kLangHebrew}));

    unit.RemoveLanguageHook();  // the other unit keeps its hook
    keyboard.UserSwitchesTo(SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(otherHeard, (std::vector<LanguageId>{kLangHebrew, kLangEnglish}));
}

TEST_F(LanguageHookTest, TheHandlerMayRemoveTheHookOrFail) {
    const auto older = keyboard.SetThreadShellHook([](int, std::uintptr_t, std::intptr_t) { return std::intptr_t{7}; }, 0);
    unit.SetNotificationHandler([this](LanguageId) {
        unit.RemoveLanguageHook();
        unit.SetNotificationHandler({});
    });
    unit.InstallLanguageHook();
    EXPECT_EQ(keyboard.DeliverShellNotification(kHshellLanguage, 0, LayoutHandleToLParam(SimulatedKeyboard::kHebrew)), 7);
    EXPECT_FALSE(unit.installed());

    unit.SetNotificationHandler([](LanguageId) { throw std::runtime_error("handler failed"); });
    unit.InstallLanguageHook();
    std::optional<std::intptr_t> result;
    EXPECT_NO_THROW(result = keyboard.DeliverShellNotification(kHshellLanguage, 0, LayoutHandleToLParam(SimulatedKeyboard::kHebrew)));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(unit.installed());
}

}  // namespace
}  // namespace lumo::platform
