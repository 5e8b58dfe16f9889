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

#include "forms/event_dispatch.h"
#include "forms/form.h"
#include "forms/key_names.h"
#include "forms/keys.h"
#include "forms/message_box.h"

namespace lumo::headless {

class ScriptError : public std::runtime_error, public forms::PassThroughError {
public:
    using std::runtime_error::runtime_error;
};

struct Action {
    enum class Kind : std::uint8_t {
        Type,        // control, text: characters typed into the control (focused first)
        Press,       // key, shift; control (empty: where the focus is)
        Click,       // control: a mouse click
        ClickUp,     // control: the up arrow of a spin button
        ClickDown,   // control: its down arrow
        Select,      // control, first = start, second = length: a selection made with the mouse
        SelectCell,  // control, first = column, second = row: a click into a grid cell
        ChooseItem,  // control, first = index: an item picked from a combo box's list
        CloseBox,    // the window's close box
        Resize,      // first = width, second = height: the user drags the window's frame
        Reactivate,  // the user goes to another window and back
        Wait,        // first = milliseconds on the backend's clock
        Answer,      // answer: the reply to the message box that is open
        ChooseFile,  // text = the path confirmed in the file dialog that is open
        CancelFile,  // the file dialog that is open is cancelled
        Then         // run: the test's own code, between two user actions
    };
    Kind kind = Kind::Click;
    std::u16string control;
    std::u16string text;
    forms::KeyCode key = 0;
    forms::ShiftState shift;
    int first = 0;
    int second = 0;
    forms::MsgResult answer = forms::MsgResult::Ok;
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
