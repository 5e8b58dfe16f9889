#pragma once
// The person in front of the stand-in CAD program. A thread of its own watches the top-level
// windows of the program's UI thread (where the add-in runs and shows its message boxes) and
// answers each message box as a person would: it reads the text, the caption, the buttons and
// the icon, and presses the button the scenario says (the first button, Yes or OK, when the
// scenario's answers have run out), by posting the button's WM_COMMAND to the box.
//
// When an EditorUser is given, the same thread then takes the scenario's actions in the
// add-in's editor windows (editor_user.h), so a box an action opens is answered before the
// next action.
//
// It also keeps time: a call of the add-in that has not come back after kCallLimit means the
// add-in waits for something the scenario does not do (a window nobody drives) or never ends.
// The user then names the call and the windows that are open on standard error and ends the
// process with kHungExitCode, so a run can never hang.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simhost/command_target.h"

namespace lumo::simhost::win {

inline constexpr auto kCallLimit = std::chrono::seconds(60);
inline constexpr int kHungExitCode = 3;

// A message box as it appears on the screen.
struct MessageBoxView {
    forms::MessageRequest request;
    // The ids of its push buttons: IDOK, IDCANCEL, IDYES, IDNO, ... as the platform's boxes have
    // them, and win32::kAllButtonId (the answer MsgResult::All) on the add-in's Yes / No /
    // Cancel / All box.
    std::vector<int> buttons;
};

// What the window shows, when it is a message box (a dialog with the message text control);
// nullopt for any other window.
std::optional<MessageBoxView> ReadMessageBox(HWND window);

// The button a person presses for `answer` on that box: the answer's own button when the box
// has it (All on the add-in's Yes / No / Cancel / All box), else its first button (Yes, or OK),
// as the headless run's scripted boxes answer; `pressed` is the answer that button gives.
int ButtonFor(const MessageBoxView& box, std::optional<forms::MsgResult> answer, forms::MsgResult& pressed);

// The text of a window of another thread of this process, asked with a time limit so a UI
// thread that does not answer cannot hold the user; empty then. At most 4095 characters.
std::u16string TextOf(HWND window);

// A window's class name ("#32770" for a dialog box).
std::wstring ClassOf(HWND window);

class EditorUser;

class MessageBoxUser {
public:
    // `editors` (null: no editor is driven) outlives the user.
    // `pictures[i]` (when there is one, not empty) names a picture of the editor with box i over
    // it, taken by `editors` before the box is answered.
    MessageBoxUser(DWORD uiThread, std::vector<forms::MsgResult> answers, EditorUser* editors = nullptr,
                   std::vector<std::u16string> pictures = {});
    ~MessageBoxUser();
    MessageBoxUser(const MessageBoxUser&) = delete;
    MessageBoxUser& operator=(const MessageBoxUser&) = delete;

    // The boxes answered so far, in order, with the answer each got.
    std::vector<ShownMessage> Shown() const;

    // A call of the add-in runs from CallStarted to CallEnded (for the time limit).
    void CallStarted(std::u16string method);
    void CallEnded();

private:
    void Run() noexcept;
    void Look();
    void Answer(HWND box, const MessageBoxView& view);
    void CheckTime();

    const DWORD uiThread_;
    EditorUser* const editors_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::deque<forms::MsgResult> answers_;
    std::deque<std::u16string> pictures_;
    std::vector<ShownMessage> shown_;
    std::vector<HWND> answered_;  // boxes answered that may not have closed yet
    std::optional<std::u16string> call_;
    std::chrono::steady_clock::time_point callStart_;
    std::thread thread_;  // last: starts when everything above is ready
};

}  // namespace lumo::simhost::win
