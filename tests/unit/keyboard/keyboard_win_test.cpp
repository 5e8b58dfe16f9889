// The real keyboard on the test thread. Under Wine layouts do not switch and the language
// notification never comes, so this checks that the calls are made and nothing breaks, and that
// each installed hook reaches its own callback (with a notification Wine does send: a top-level
// window was created).

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/language_hook.h"
#include "win32/platform/keyboard_win.h"

namespace lumo::win32 {
namespace {

using platform::Keyboard;
using platform::LanguageHook;

// A top-level window of this thread, for as long as the object lives.
class TopLevelWindow {
public:
    TopLevelWindow() {
        hwnd_ = ::CreateWindowExW(0, L"STATIC", L"lumo keyboard test", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    }
    ~TopLevelWindow() {
        if (hwnd_) ::DestroyWindow(hwnd_);
    }
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

TEST(Win32Keyboard, LayoutCallsAndKeyStatesReturn) {
    Keyboard& keyboard = SystemKeyboard();
    const platform::LayoutHandle before = keyboard.GetKeyboardLayout();
    platform::ActivateHebrewLayout(keyboard);
    const std::uint16_t language = platform::CurrentLayoutLanguage(keyboard);
    EXPECT_TRUE(language == 0 || language == 1 || language == 3) << language;
    platform::ActivateEnglishLayout(keyboard);
    EXPECT_NE(platform::CurrentLayoutLanguage(keyboard), 2);
    static_cast<void>(keyboard.ActivateKeyboardLayout(before, platform::kKlfReorder));

    // Nobody holds the keys here; at most the "pressed since" bit of an earlier press is left.
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkShift) & platform::kKeyDown, 0);
    EXPECT_EQ(keyboard.GetAsyncKeyState(platform::kVkMenu) & platform::kKeyDown, 0);
}

TEST(Win32Keyboard, LanguageHookInstallsAndRemovesOnThisThread) {
    LanguageHook hook(SystemKeyboard(), [](platform::LanguageId) {});
    hook.InstallLanguageHook();  // our own module
    EXPECT_TRUE(hook.installed());
    hook.InstallLanguageHook();
    hook.RemoveLanguageHook();
    EXPECT_FALSE(hook.installed());
    // As the editors do it: the instance of the application's window.
    hook.InstallLanguageHook(reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr)));
    EXPECT_TRUE(hook.installed());
    {
        const TopLevelWindow window;  // shell notifications pass through it untouched
        EXPECT_NE(window.get(), nullptr);
    }
    hook.RemoveLanguageHook();
    EXPECT_FALSE(hook.installed());
}

TEST(Win32Keyboard, AsManyHooksAsThereAreSlotsThenARefusal) {
    std::vector<std::unique_ptr<LanguageHook>> units;
    for (std::size_t i = 0; i < kMaxShellHooks; ++i) {
        units.push_back(std::make_unique<LanguageHook>(SystemKeyboard()));
        units.back()->InstallLanguageHook();
        EXPECT_TRUE(units.back()->installed()) << i;
    }
    LanguageHook extra(SystemKeyboard());
    extra.InstallLanguageHook();
    EXPECT_FALSE(extra.installed());
    units[3].reset();  // frees a slot
    extra.InstallLanguageHook();
    EXPECT_TRUE(extra.installed());
}

TEST(Win32Keyboard, EachHookReachesItsOwnCallbackAndNothingEscapes) {
    Keyboard& keyboard = SystemKeyboard();
    struct Seen {
        std::string who;
        int code;
        std::uintptr_t wParam;
    };
    std::vector<Seen> seen;
    std::array<std::unique_ptr<platform::ShellHook>, 2> hooks;
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        hooks[i] = keyboard.SetThreadShellHook(
            [&, i](int code, std::uintptr_t wParam, std::intptr_t lParam) {
                seen.push_back({"hook" + std::to_string(i), code, wParam});
                return hooks[i]->CallNextHook(code, wParam, lParam);
            },
            0);
        ASSERT_NE(hooks[i], nullptr);
    }
    auto thrower = keyboard.SetThreadShellHook([](int, std::uintptr_t, std::intptr_t) -> std::intptr_t { throw std::runtime_error("no"); }, 0);
    ASSERT_NE(thrower, nullptr);

    {
        const TopLevelWindow window;  // HSHELL_WINDOWCREATED; the throwing hook is called first
        ASSERT_NE(window.get(), nullptr);
        EXPECT_TRUE(seen.empty());  // it did not pass the notification on
        thrower.reset();
    }
    const TopLevelWindow window;
    ASSERT_NE(window.get(), nullptr);
    std::vector<Seen> created;
    for (const Seen& s : seen) {
        if (s.code == HSHELL_WINDOWCREATED && s.wParam == reinterpret_cast<std::uintptr_t>(window.get())) created.push_back(s);
    }
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].who, "hook1");  // newest first, then on through CallNextHookEx
    EXPECT_EQ(created[1].who, "hook0");
}

}  // namespace
}  // namespace lumo::win32
