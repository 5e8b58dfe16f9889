#pragma once
// What a user does in an editor window, as one list of kinds for every player of it: the
// headless user of the native tests and scenarios (headless/user.h), and simhost.exe's user
// thread at the real windows under Wine (tools/simhost/win/editor_user.h). A scenario's
// "editor" entries are read into these (tools/simhost/scenario.cpp); each kind's scenario
// spelling is its name here (KindName), and one routine puts an action in words for error
// messages (Describe).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forms/keys.h"
#include "forms/message_box.h"

namespace lumo::user_actions {

struct UserAction {
    enum class Kind : std::uint8_t {
        Type,        // text: characters typed key by key into `control` (focused first) or, without
                     // one, where the focus is
        Press,       // key with shift: a key pressed in `control` (focused first) or where the focus is
        Click,       // control: a mouse click on a button, tool button or check box
        ClickUp,     // control: the up arrow of a spin button
        ClickDown,   // control: its down arrow
        Select,      // control, first = start, second = length: a selection made in an edit line or memo
        SelectCell,  // control, first = column, second = row: a click into a cell of a name/value grid (not the current one)
        ChooseItem,  // control, first = index: an item picked from a combo box's list
        CloseBox,    // the window's close box
        Resize,      // first = width, second = height: the user drags the window's frame
        Reactivate,  // the user goes to another window and back
        Wait,        // first = milliseconds: the user waits; the window's timers run meanwhile
        Answer,      // answer: the reply to the message box that is open
        ChooseFile,  // text: the path confirmed in the file dialog that is open
        CancelFile,  // the file dialog that is open is cancelled
        Clipboard,   // text: put on the clipboard, as another program would, for the actions after
        Screenshot   // text: a name; a player that sees the screen keeps a picture of the window
    };
    Kind kind = Kind::Click;
    std::u16string control;
    std::u16string text;
    forms::KeyCode key = 0;
    forms::ShiftState shift;
    int first = 0;
    int second = 0;
    forms::MsgResult answer = forms::MsgResult::Ok;

    friend bool operator==(const UserAction&, const UserAction&) = default;

    static UserAction Type(std::u16string_view control, std::u16string_view text);
    static UserAction Press(std::u16string_view control, forms::KeyCode key, forms::ShiftState shift = {});
    static UserAction Click(std::u16string_view control) { return On(Kind::Click, control); }
    static UserAction ClickUp(std::u16string_view control) { return On(Kind::ClickUp, control); }
    static UserAction ClickDown(std::u16string_view control) { return On(Kind::ClickDown, control); }
    static UserAction Select(std::u16string_view control, int start, int length) { return On(Kind::Select, control, start, length); }
    static UserAction SelectCell(std::u16string_view control, int col, int row) { return On(Kind::SelectCell, control, col, row); }
    static UserAction ChooseItem(std::u16string_view control, int index) { return On(Kind::ChooseItem, control, index); }
    static UserAction CloseBox() { return On(Kind::CloseBox); }
    static UserAction Resize(int width, int height) { return On(Kind::Resize, {}, width, height); }
    static UserAction Reactivate() { return On(Kind::Reactivate); }
    static UserAction Wait(int milliseconds) { return On(Kind::Wait, {}, milliseconds); }
    static UserAction Answer(forms::MsgResult answer);
    static UserAction ChooseFile(std::u16string_view path) { return WithText(Kind::ChooseFile, path); }
    static UserAction CancelFile() { return On(Kind::CancelFile); }
    static UserAction Clipboard(std::u16string_view text) { return WithText(Kind::Clipboard, text); }
    static UserAction Screenshot(std::u16string_view name) { return WithText(Kind::Screenshot, name); }

private:
    static UserAction On(Kind kind, std::u16string_view control = {}, int first = 0, int second = 0);
    static UserAction WithText(Kind kind, std::u16string_view text);
};

// Every kind with its name: the key of its scenario form ("type", "clickUp", "selectCell"), and
// with a capital first letter its name in words ("ClickUp"). `inScenarios`: a scenario's
// "editor" list can hold it (message boxes have their own answers there, "messageBoxes").
struct KindEntry {
    UserAction::Kind kind;
    std::string_view name;
    bool inScenarios;
};
std::span<const KindEntry> Kinds();
std::string_view KindName(UserAction::Kind kind);

// A key's name as scripts write it ("Enter", "PageUp", "F5", "A"); forms::KeyByName reads it
// back. A key without a name: its code in hex ("0xE7").
std::string KeyName(forms::KeyCode key);

// Message box answers by name: "ok", "cancel", "yes", "no", "all" (without regard to case).
std::optional<forms::MsgResult> AnswerByName(std::string_view name);
std::string AnswerName(forms::MsgResult answer);

// The action in words, for error messages: "Type \"abc\" into Edit1", "Press Ctrl+Shift+Tab in
// Edit1", "Select 2+3 in Edit1", "SelectCell 1,2 in grd", "Wait 600 ms".
std::string Describe(const UserAction& action);

// Why both players refuse a SelectCell of the grid's current cell: the click would land in the
// cell's editor, where the platform's edit control places the caret, rather than select the cell.
inline constexpr char kCurrentCellClicked[] =
    "it is the current cell: a click there goes into its editor rather than selecting the cell (edit it with keys)";

}  // namespace lumo::user_actions
