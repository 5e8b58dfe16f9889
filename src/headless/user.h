#pragma once
// The scripted user of headless forms: a queue of what the user does, played by a modal run
// (Form::ShowModal) one action at a time until the window closes.
//
//     backend.user()
//         .Type(u"Edit1", u"שלום")
//         .Press(forms::vk::Back)
//         .Then([&](forms::Form&) { EXPECT_EQ(edit.Text(), u"שלו"); })
//         .Click(u"btnOk");
//     EXPECT_EQ(form->ShowModal(), forms::ModalResult::Ok);
//
// Answers to message boxes and file dialogs are actions too: a box that opens takes the next
// action when that is an answer (otherwise the message boxes' own answers apply; a file
// dialog is cancelled). A run that ends its script with the window still open, does something a
// user could not (type into a disabled control, click a name that does not exist), or exceeds
// its step limit fails with ScriptError, which no event handler swallows.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "forms/key_names.h"
#include "forms/keys.h"
#include "forms/message_box.h"
#include "user_actions/user_action.h"

namespace lumo::headless {

class ScriptError : public std::runtime_error, public forms::PassThroughError {
public:
    using std::runtime_error::runtime_error;
};

// One action of the scripted user: the actions every player knows (user_actions::UserAction),
// and, for tests only, their own code run between two actions (Then: `run` is set).
struct Action : user_actions::UserAction {
    Action() = default;
    Action(user_actions::UserAction action) : UserAction(std::move(action)) {}  // NOLINT: one is the other
    std::function<void(forms::Form&)> run;

    // For error messages: "Type \"abc\" into Edit1".
    std::string Describe() const;
};

class User {
public:
    User& Type(std::u16string_view control, std::u16string_view text);
    User& Press(forms::KeyCode key, forms::ShiftState shift = {});
    User& Press(std::u16string_view control, forms::KeyCode key, forms::ShiftState shift = {});
    User& Click(std::u16string_view control);
    User& ClickUp(std::u16string_view control);
    User& ClickDown(std::u16string_view control);
    User& Select(std::u16string_view control, int start, int length);
    User& PlaceCaret(std::u16string_view control, int position) { return Select(control, position, 0); }
    User& SelectCell(std::u16string_view control, int col, int row);
    User& ChooseItem(std::u16string_view control, int index);
    User& CloseBox();
    User& Resize(int width, int height);
    User& Reactivate();
    User& Wait(int milliseconds);
    User& Answer(forms::MsgResult answer);
    User& ChooseFile(std::u16string_view path);
    User& CancelFile();
    User& PutOnClipboard(std::u16string_view text);
    User& Then(std::function<void(forms::Form&)> run);
    User& Add(Action action);

    bool empty() const { return actions_.empty(); }
    std::size_t pending() const { return actions_.size(); }
    const Action* Peek() const { return actions_.empty() ? nullptr : &actions_.front(); }
    Action Pop();
    void Clear() { actions_.clear(); }

private:
    std::deque<Action> actions_;
};

// The keyboard's map of characters and key names, for the scripts that play the user.
using forms::KeyByName;
using forms::KeyForChar;
using forms::KeyStroke;

}  // namespace lumo::headless
