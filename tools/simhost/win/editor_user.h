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
//   * Before any key or click the editor is made the foreground window, where a person's
//     keyboard and mouse go (SetForegroundWindow, from this thread; Wine needs nothing more).
//   * Keys and clicks go through the system's input path (real_input.h, SendInput): a key with
//     its real virtual key and scan code, the modifiers pressed around it, so the key state,
//     TranslateMessage, the system keys and the control's own shortcuts take part as with a
//     person's keyboard. Characters of the US layout come from their keys, every other character
//     (Hebrew letters ...) as Unicode input (VK_PACKET). Typing into a named control first
//     presses Tab until that control has the focus, as a person reaches it by keyboard. Text is
//     typed one character a round, so a message box a keystroke opens is answered before the
//     next key.
//   * Clicks are the mouse moved to the control's centre (a button, a check box), the middle of
//     a tool button's TB_GETRECT in its tool bar, or the upper or lower half of an up-down control
//     (the left or right half of a horizontal one), and the left button pressed and released.
//     A selection is a click into the edit control (when it has no focus yet) and EM_SETSEL;
//     clipboard text is put there as another program does. A grid cell is clicked at its centre,
//     where the grid says it shows the cell once it has scrolled the row into view (its
//     kGridCellRectMessage, win32/forms/forms_win.h).
//   * A file dialog the editor opens (the system's open or save dialog, owned by the editor)
//     takes the next action when that is its answer, as in the headless run, where the answer
//     follows the action that opens the dialog: ChooseFile types the path into the dialog's
//     file name box (its old text selected first) and presses Enter, CancelFile presses Esc. A
//     dialog whose next action is no answer is cancelled with Esc and the action stays; a
//     dialog still open after its answer (the system refused the path) is a script error.
//   * Posted, not input: the close box (SC_CLOSE), as no window manager draws one on the virtual
//     display. Not yet playable under Wine, and a script error there: combo box items, resizing
//     and reactivating the window.
//   * After every action the user waits until the UI thread has handled it (UiThreadMark): the
//     posted messages, the input in its queue and what they caused.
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
#include "user_actions/user_action.h"
#include "win32/forms/forms_win.h"
#include "win32/toolkit/handles_win.h"

namespace lumo::simhost::win {

// A message-only window of simhost's own on the UI thread (made there), with which the user
// thread learns when the UI thread has handled everything queued for it. A mark is posted to the
// window; when the UI thread takes it, the window sets a timer, and the mark counts as handled
// when the timer's message comes. A thread takes its messages in the order sent, posted, input,
// paint, timer: so by then the thread has handled the messages posted before the mark, the keys
// and clicks in its input queue (SendInput has queued them when it returns), and whatever those
// posted in turn.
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
    std::uint64_t taken_ = 0;  // the last mark the UI thread took, waiting for its timer
    std::atomic<std::uint64_t> handled_{0};
    win32::UniqueHwnd window_;
};

class EditorUser {
public:
    // Made on the UI thread. An empty `pictures` folder: Screenshot actions do nothing.
    EditorUser(DWORD uiThread, std::vector<user_actions::UserAction> actions, std::filesystem::path pictures);
    EditorUser(const EditorUser&) = delete;
    EditorUser& operator=(const EditorUser&) = delete;

    // One look at the UI thread's windows by the user thread: takes the next action in the open
    // editor window, if any.
    void Look();

    // A picture of the editor that the message box `box` belongs to (its owner; the box itself
    // when it has none), with the box over it, named as a Screenshot action's.
    void PictureWithBox(HWND box, const std::u16string& name);

    // The script's faults so far, and the actions never taken.
    std::vector<std::string> ScriptErrors() const;

private:
    HWND OpenEditor() const;
    void Take(HWND editor, const user_actions::UserAction& action);
    // Waits until the UI thread has handled what was posted so far; false when the editor closed
    // (or the UI thread stopped pumping) first.
    bool Settle(HWND editor);
    win32::ControlQuery Find(HWND editor, const user_actions::UserAction& action);
    HWND FocusFor(HWND editor, const user_actions::UserAction& action);
    // Types the next character of the Type action under way.
    void TypeNext(HWND editor);
    // Gives up the Type action under way (its window closed), noting the untyped rest.
    void DropTyping();
    // Keys and clicks, with the editor in front first.
    void Stroke(HWND editor, forms::KeyCode key, forms::ShiftState shift);
    void ClickAt(HWND editor, HWND window, POINT at);
    void InFront(HWND editor);
    void Select(HWND editor, const user_actions::UserAction& action);
    void SelectCell(HWND editor, const user_actions::UserAction& action);
    void PutOnClipboard(HWND editor, const std::u16string& text);
    void Picture(HWND editor, const std::u16string& name);
    // The open or save dialog (GetOpenFileName, GetSaveFileName) the editor has open, if any.
    HWND FileDialogOf(HWND editor) const;
    // Answers it with the next action when that is ChooseFile or CancelFile, and cancels it
    // otherwise, as the headless user does.
    void AnswerFileDialog(HWND editor, HWND dialog);
    void ChoosePath(HWND editor, HWND dialog, const std::u16string& path);
    // The script is at fault: notes why, closes the editor and drops the rest of the script.
    [[noreturn]] void Fail(HWND editor, const std::string& why);
    void CloseEditor(HWND editor);

    const DWORD uiThread_;
    const std::filesystem::path pictures_;
    UiThreadMark mark_;
    std::deque<user_actions::UserAction> actions_;
    mutable std::mutex lock_;      // errors_ and actions_.size() are read by the UI thread
    std::vector<std::string> errors_;
    bool failed_ = false;
    HWND current_ = nullptr;       // the editor window that takes actions now
    int taken_ = 0;                // by the current window
    HWND closing_ = nullptr;       // an editor closed by the user for a fault
    std::optional<user_actions::UserAction> typing_;  // a Type action under way
    std::size_t typed_ = 0;               // its characters typed so far
    std::chrono::steady_clock::time_point waitUntil_{};
    RECT buttonRect_{};  // TB_GETRECT's answer: outlives a send that timed out
    HWND answeredDialog_ = nullptr;  // the file dialog answered last, while it may still be open
    std::string answeredWith_;        // that answer in words
};

}  // namespace lumo::simhost::win
