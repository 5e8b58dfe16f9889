// The line editor in its real window, with a person's keys (SendInput): Alt+Shift reaches its
// key handlers and asks for the other keyboard layout. Wine cannot switch layouts and sends no
// language notification, so what shows it here is the editor's request itself, recorded by a
// keyboard that passes everything else (the key state above all) to the system's.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editors/keyboard_mode.h"
#include "editors/uedit.h"
#include "fonts/TfrmFonts.h"
#include "platform/keyboard.h"
#include "real_input.h"
#include "win32/forms/forms_win.h"
#include "win32/platform/keyboard_win.h"

namespace lumo::win32 {
namespace {

using namespace std::chrono_literals;
using test::FocusOf;
using test::SendKeys;
using test::WaitFor;

// The system's keyboard, with the layouts asked for written down, and markers of the test's own
// between them. The editor asks on the UI thread; the test reads on its user thread.
class RecordingKeyboard final : public platform::Keyboard {
public:
    platform::LayoutHandle ActivateKeyboardLayout(platform::LayoutHandle layout, std::uint32_t flags) override {
        Note(layout == platform::kLangHebrew ? "Hebrew" : layout == platform::kLangEnglish ? "English" : "other");
        return system_.ActivateKeyboardLayout(layout, flags);
    }
    platform::LayoutHandle GetKeyboardLayout() override { return system_.GetKeyboardLayout(); }
    std::uint16_t GetAsyncKeyState(int virtualKey) override {
        ++reads_;
        return system_.GetAsyncKeyState(virtualKey);
    }
    std::unique_ptr<platform::ShellHook> SetThreadShellHook(platform::ShellHookProc proc, std::uintptr_t instance) override {
        return system_.SetThreadShellHook(std::move(proc), instance);
    }

    void Note(std::string what) {
        const std::lock_guard guard(lock_);
        log_.push_back(std::move(what));
    }
    std::vector<std::string> Log() const {
        const std::lock_guard guard(lock_);
        return log_;
    }
    std::string Last() const {
        const std::lock_guard guard(lock_);
        return log_.empty() ? std::string() : log_.back();
    }
    // How often the key state has been read: the editor reads it for every key it handles.
    int Reads() const { return reads_.load(); }

private:
    std::atomic<int> reads_{0};
    platform::Keyboard& system_ = SystemKeyboard();
    mutable std::mutex lock_;
    std::vector<std::string> log_;
};

TEST(LineEditorWindow, AltShiftAsksForTheOtherLayout) {
    RecordingKeyboard keyboard;
    editors::KeyboardUnit unit(keyboard);
    TfrmFonts fonts(std::filesystem::temp_directory_path() / "lumo-line-editor-win-test");
    Win32FormsBackend backend;
    auto editor = std::make_unique<editors::TfrmLtedit>(backend, unit, fonts);
    const HWND window = NativeHandle(editor->form());
    const HWND line = NativeHandle(*editor->Edit1);
    const DWORD uiThread = ::GetCurrentThreadId();

    std::atomic<bool> inFront{false};
    std::atomic<bool> asked{false};
    std::thread user([&] {
        if (!WaitFor([&] { return ::IsWindowVisible(window) != FALSE; })) return;
        ::SetForegroundWindow(window);
        inFront = WaitFor([&] { return ::GetForegroundWindow() == window && FocusOf(uiThread) == line; }) &&
                  WaitFor([&] { return keyboard.Last() == "Hebrew"; });  // the window is active
        // As a person presses them, each key down while the editor handles it: Shift once the
        // editor has read the key state for Alt, and a moment later, as a hand does (Wine keeps a
        // key it has just read as up for 50 ms without asking again), both held until the
        // editor has read them for Shift.
        keyboard.Note("Alt+Shift");
        const int before = keyboard.Reads();
        SendKeys({{VK_MENU, true}});
        WaitFor([&] { return keyboard.Reads() > before; });
        std::this_thread::sleep_for(100ms);
        const int afterAlt = keyboard.Reads();
        SendKeys({{VK_SHIFT, true}});
        WaitFor([&] { return keyboard.Reads() >= afterAlt + 2; });
        SendKeys({{VK_SHIFT, false}});
        SendKeys({{VK_MENU, false}});
        asked = WaitFor([&] { return keyboard.Last() != "Alt+Shift"; });
        keyboard.Note("Enter");
        SendKeys({{VK_RETURN, true}, {VK_RETURN, false}});
        if (!WaitFor([&] { return ::IsWindowVisible(window) == FALSE; }, 5s)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    });
    const forms::ModalResult result = editor->ShowModal();
    user.join();
    editor.reset();
    BYTE released[256]{};
    ::SetKeyboardState(released);

    EXPECT_TRUE(inFront);
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, forms::ModalResult::Ok);
    // Between the keys and Enter: one request, for English, since the editor was in Hebrew.
    const std::vector<std::string> log = keyboard.Log();
    const auto keys = std::find(log.begin(), log.end(), "Alt+Shift");
    const auto enter = std::find(log.begin(), log.end(), "Enter");
    ASSERT_NE(keys, log.end());
    ASSERT_NE(enter, log.end());
    EXPECT_EQ(std::vector<std::string>(keys + 1, enter), std::vector<std::string>{"English"});
    // OK leaves the English layout asked for last.
    EXPECT_EQ(log.back(), "English");
}

}  // namespace
}  // namespace lumo::win32
