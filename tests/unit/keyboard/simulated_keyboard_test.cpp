// The simulated keyboard behaves as the editors' tests rely on: layouts, notifications, the hook
// chain and the asynchronous key state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless/simulated_keyboard.h"

namespace lumo::headless {
namespace {

using platform::LayoutHandle;
using platform::LayoutHandleToLParam;
using Activation = SimulatedKeyboard::Activation;

constexpr LayoutHandle kRussian = 0x04190419;
constexpr LayoutHandle kOtherHebrew = 0xF03D040D;

// Records the notifications the thread's hooks get.
std::unique_ptr<platform::ShellHook> Listen(SimulatedKeyboard& keyboard, std::vector<std::intptr_t>& languageLParams) {
    return keyboard.SetThreadShellHook(
        [&languageLParams](int code, std::uintptr_t wParam, std::intptr_t lParam) {
            EXPECT_EQ(wParam, 0u);
            if (code == platform::kHshellLanguage) languageLParams.push_back(lParam);
            return std::intptr_t{0};
        },
        0);
}

TEST(SimulatedKeyboard, ActivationSelectsRecordsAndReorders) {
    SimulatedKeyboard keyboard({SimulatedKeyboard::kEnglishUs, kRussian, SimulatedKeyboard::kHebrew, kOtherHebrew});
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kEnglishUs);

    // A full handle selects that layout; the result is the previous one.
    EXPECT_EQ(keyboard.ActivateKeyboardLayout(kOtherHebrew, 0), SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), kOtherHebrew);
    // A bare language: the first of that language from the active layout onwards.
    EXPECT_EQ(keyboard.ActivateKeyboardLayout(0x0409, 0), kOtherHebrew);
    EXPECT_EQ(keyboard.ActivateKeyboardLayout(0x040D, platform::kKlfReorder), SimulatedKeyboard::kEnglishUs);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kHebrew);
    EXPECT_EQ(keyboard.loadedLayouts(), (std::vector<LayoutHandle>{SimulatedKeyboard::kHebrew, SimulatedKeyboard::kEnglishUs, kRussian, kOtherHebrew}));
    // Not loaded: no effect, result 0.
    EXPECT_EQ(keyboard.ActivateKeyboardLayout(0x0407, platform::kKlfReorder), 0u);
    EXPECT_EQ(keyboard.ActivateKeyboardLayout(0x04070407, 0), 0u);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), SimulatedKeyboard::kHebrew);

    EXPECT_EQ(keyboard.activations(), (std::vector<Activation>{{kOtherHebrew, 0}, {0x0409, 0}, {0x040D, 8}, {0x0407, 8}, {0x04070407, 0}}));
    keyboard.ClearActivations();
    keyboard.UserSwitchesTo(kRussian);  // the user's switches are not the editor's calls
    EXPECT_TRUE(keyboard.activations().empty());
}

TEST(SimulatedKeyboard, NotifiesWhenTheLayoutChangesAndOnlyThen) {
    SimulatedKeyboard keyboard({SimulatedKeyboard::kEnglishUs, SimulatedKeyboard::kHebrew});
    std::vector<std::intptr_t> notified;
    const auto hook = Listen(keyboard, notified);

    keyboard.ActivateKeyboardLayout(0x040D, platform::kKlfReorder);  // our own switch
    keyboard.ActivateKeyboardLayout(0x040D, platform::kKlfReorder);  // no change
    keyboard.ActivateKeyboardLayout(0x0407, platform::kKlfReorder);  // not loaded
    keyboard.UserSwitchesTo(kOtherHebrew);                           // loaded on the way
    keyboard.UserSwitchesTo(kOtherHebrew);                           // no change
    EXPECT_EQ(notified, (std::vector<std::intptr_t>{LayoutHandleToLParam(SimulatedKeyboard::kHebrew), LayoutHandleToLParam(kOtherHebrew)}));
    EXPECT_LT(notified.back(), 0);  // sign-extended, as a handle
    EXPECT_EQ(keyboard.loadedLayouts().back(), kOtherHebrew);
}

TEST(SimulatedKeyboard, HooksChainNewestFirstThroughCallNextHook) {
    SimulatedKeyboard keyboard;
    std::vector<std::string> order;
    std::unique_ptr<platform::ShellHook> first, second, third;
    first = keyboard.SetThreadShellHook([&](int, std::uintptr_t, std::intptr_t) {
        order.push_back("first");
        return std::intptr_t{1};
    }, 0);
    second = keyboard.SetThreadShellHook([&](int, std::uintptr_t, std::intptr_t) {
        order.push_back("second");  // does not pass on
        return std::intptr_t{2};
    }, 0);
    third = keyboard.SetThreadShellHook([&](int code, std::uintptr_t wParam, std::intptr_t lParam) {
        order.push_back("third");
        const std::intptr_t next = third->CallNextHook(code, wParam, lParam);
        third.reset();  // removes itself while running
        return next + 10;
    }, 0);

    EXPECT_EQ(keyboard.DeliverShellNotification(1, 0, 0), 12);
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second"}));
    EXPECT_EQ(keyboard.hookCount(), 2u);
    second.reset();
    order.clear();
    EXPECT_EQ(keyboard.DeliverShellNotification(1, 0, 0), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    first.reset();
    EXPECT_EQ(keyboard.DeliverShellNotification(1, 0, 0), 0);
}

TEST(SimulatedKeyboard, AHookMayOutliveTheKeyboard) {
    std::unique_ptr<platform::ShellHook> hook;
    {
        SimulatedKeyboard keyboard;
        hook = keyboard.SetThreadShellHook([](int, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; }, 0);
    }
    EXPECT_EQ(hook->CallNextHook(platform::kHshellLanguage, 0, 0), 0);
    hook.reset();
}

TEST(SimulatedKeyboard, AsyncKeyStateHasTheDownAndPressedSinceBits) {
    SimulatedKeyboard keyboard;
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkShift), 0);

    keyboard.PressKey(platform::kVkShift);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkShift), 0x8001);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkShift), 0x8000);  // the query cleared bit 0
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkMenu), 0);       // keys are separate

    // Pressed and released before anyone asked: only the "pressed since" bit, once.
    keyboard.PressKey(platform::kVkMenu);
    keyboard.ReleaseKey(platform::kVkMenu);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkMenu), 0x0001);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkMenu), 0);

    keyboard.ReleaseKey(platform::kVkShift);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkShift), 0);
}

}  // namespace
}  // namespace lumo::headless
