#pragma once
// The person in front of the stand-in CAD program, at the add-in's editor windows: it takes the
// scenario's editor actions (TargetSetup::editorActions) in order, in whichever editor window of
// the UI thread is open, the way a person at the keyboard and mouse does it. It runs on the
// user thread of MessageBoxUser, which answers the message boxes first: an editor under a box
// (disabled by it) waits until the box is answered.
//
//   * An editor window is a visible top-level window of the UI thread of the forms' window class
//     (kFormWindowClass); it takes actions while it is enabled. A window that has just opened takes its first action once its modal
//     loop runs (see UiThreadMark below), so the form's own showing steps are over.
//   * Controls are found by their designer names with the forms backend's registered message
//     "Lumo.FindControl" (win32/forms/forms_win.h), asked again for every action.
//   * Keys are whole keystrokes posted to the window that has the keyboard focus
//     (GetGUIThreadInfo): WM_KEYDOWN, the key's character as WM_CHAR (Wine on a virtual display
//     makes no characters of posted key-downs) and WM_KEYUP; a character's key comes from
//     forms::KeyForChar (Hebrew letters on their keys of the Hebrew layout). A Press with
//     modifiers posts the key and its character (Ctrl+letter: the control character), as
//     WM_SYSKEYDOWN with Alt; posted messages change no key state, so GetKeyState on the UI
//     thread does not see the modifiers held (Wine 8 ignores SetKeyboardState across attached
//     threads too). Typing into a named control first presses Tab until that control
//     has the focus, as a person reaches it by keyboard. Text is typed one character a round, so
//     a message box a keystroke opens is answered before the next key.
//   * Clicks are mouse messages at the control's centre (a button, a check box), at the middle of
//     a tool button's TB_GETRECT in its tool bar, or in the upper or lower half of an up-down
//     control (the left or right half of a horizontal one). The close box is SC_CLOSE.
//   * After every action the user waits until the UI thread has handled what was posted: a
//     message posted behind it to a message-only window of simhost's own on the UI thread, which
//     that thread handles in order after them (a sent message would jump the queue).
//   * Wait: real time passes (the add-in's timers run); Screenshot: the window as the screen
//     shows it, saved as FOLDER/NAME.bmp when a folder is given, else nothing.
//
// A script at fault (an editor opens with no action left, or stays open after the last one; a
// name no control has; a spin button clicked as a button; ...) is a script error: the editor is
// closed (WM_CLOSE), the rest of the editor script is dropped, and every later editor window is
// closed as it opens, so a run never hangs. Actions never taken are an error at the end.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "simhost/command_target.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/handles_win.h"

namespace lumo::simhost::win {

// A message-only window of simhost's own on the UI thread (made there): a mark posted to it is
// handled after every message posted to that thread before it.
class UiThreadMark {
public:
    UiThreadMark();
    UiThreadMark(const UiThreadMark&) = delete;
    UiThreadMark& operator=(const UiThreadMark&) = delete;

    // Posts a new mark (from any thread); its number.
    std::uint64_t Post();
    // Has the UI thread paint `window` (one of its own) now, in turn with the marks.
    void PostPaint(HWND window);
    bool Handled(std::uint64_t mark) const { return handled_.load() >= mark; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::atomic<std::uint64_t> posted_{0};
    std::atomic<std::uint64_t> handled_{0};
    win32::UniqueHwnd window_;
};

// One action in words, for error messages: "Click btnOk", "Type \"abc\" into Edit1".
std::string DescribeAction(const EditorAction& action);

class EditorUser {
public:
    // Made on the UI thread. An empty `pictures` folder: Screenshot actions do nothing.
    EditorUser(DWORD uiThread, std::vector<EditorAction> actions, std::filesystem::path pictures);
    EditorUser(const EditorUser&) = delete;
    EditorUser& operator=(const EditorUser&) = delete;

    // One look at the UI thread's windows by the user thread: takes the next action in the open
    // editor window, if any.
    void Look();

    // The script's faults so far, and the actions never taken.
    std::vector<std::string> ScriptErrors() const;

private:
    HWND OpenEditor() const;
    void Take(HWND editor, const EditorAction& action);
    // Waits until the UI thread has handled what was posted so far; false when the editor closed
    // (or the UI thread stopped pumping) first.
    bool Settle(HWND editor);
    win32::ControlQuery Find(HWND editor, const EditorAction& action);
    HWND FocusFor(HWND editor, const EditorAction& action);
    // Types the next character of the Type action under way.
    void TypeNext(HWND editor);
    // Gives up the Type action under way (its window closed), noting the untyped rest.
    void DropTyping();
    void PostStroke(HWND target, forms::KeyCode key, forms::ShiftState shift, std::optional<char16_t> ch);
    void ClickAt(HWND window, POINT at, bool hover = false);
    void Picture(HWND editor, const std::u16string& name);
    // The script is at fault: notes why, closes the editor and drops the rest of the script.
    [[noreturn]] void Fail(HWND editor, const std::string& why);
    void CloseEditor(HWND editor);

    const DWORD uiThread_;
    const std::filesystem::path pictures_;
    UiThreadMark mark_;
    std::deque<EditorAction> actions_;
    mutable std::mutex lock_;      // errors_ and actions_.size() are read by the UI thread
    std::vector<std::string> errors_;
    bool failed_ = false;
    HWND current_ = nullptr;       // the editor window that takes actions now
    int taken_ = 0;                // by the current window
    HWND closing_ = nullptr;       // an editor closed by the user for a fault
    std::optional<EditorAction> typing_;  // a Type action under way
    std::size_t typed_ = 0;               // its characters typed so far
    std::chrono::steady_clock::time_point waitUntil_{};
    RECT buttonRect_{};  // TB_GETRECT's answer: outlives a send that timed out
};

}  // namespace lumo::simhost::win
