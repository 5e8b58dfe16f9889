#include "headless/user.h"

#include <array>
#include <cctype>
#include <utility>

#include "codec/utf8.h"

namespace lumo::headless {

namespace {

Action Make(Action::Kind kind, std::u16string_view control = {}) {
    Action a;
    a.kind = kind;
    a.control.assign(control);
    return a;
}

std::string Quoted(std::u16string_view text) {
    std::string quoted = "\"";
    quoted += Utf16ToUtf8(text);
    quoted += '"';
    return quoted;
}

}  // namespace

std::string Action::Describe() const {
    const std::string name = Utf16ToUtf8(control);
    switch (kind) {
        case Kind::Type: return "Type " + Quoted(text) + " into " + name;
        case Kind::Press: return "Press key " + std::to_string(key) + (name.empty() ? std::string() : " in " + name);
        case Kind::Click: return "Click " + name;
        case Kind::ClickUp: return "ClickUp " + name;
        case Kind::ClickDown: return "ClickDown " + name;
        case Kind::Select: return "Select " + std::to_string(first) + "+" + std::to_string(second) + " in " + name;
        case Kind::SelectCell: return "SelectCell " + std::to_string(first) + "," + std::to_string(second) + " in " + name;
        case Kind::ChooseItem: return "ChooseItem " + std::to_string(first) + " in " + name;
        case Kind::CloseBox: return "CloseBox";
        case Kind::Resize: return "Resize to " + std::to_string(first) + "x" + std::to_string(second);
        case Kind::Reactivate: return "Reactivate";
        case Kind::Wait: return "Wait " + std::to_string(first) + " ms";
        case Kind::Answer: return "Answer " + std::to_string(static_cast<int>(answer));
        case Kind::ChooseFile: return "ChooseFile " + Quoted(text);
        case Kind::CancelFile: return "CancelFile";
        case Kind::Then: return "Then (test code)";
    }
    return "?";
}

User& User::Add(Action action) {
    actions_.push_back(std::move(action));
    return *this;
}

User& User::Type(std::u16string_view control, std::u16string_view text) {
    auto a = Make(Action::Kind::Type, control);
    a.text.assign(text);
    return Add(std::move(a));
}

User& User::Press(forms::KeyCode key, forms::ShiftState shift) { return Press(std::u16string_view(), key, shift); }

User& User::Press(std::u16string_view control, forms::KeyCode key, forms::ShiftState shift) {
    auto a = Make(Action::Kind::Press, control);
    a.key = key;
    a.shift = shift;
    return Add(std::move(a));
}

User& User::Click(std::u16string_view control) { return Add(Make(Action::Kind::Click, control)); }
User& User::ClickUp(std::u16string_view control) { return Add(Make(Action::Kind::ClickUp, control)); }
User& User::ClickDown(std::u16string_view control) { return Add(Make(Action::Kind::ClickDown, control)); }

User& User::Select(std::u16string_view control, int start, int length) {
    auto a = Make(Action::Kind::Select, control);
    a.first = start;
    a.second = length;
    return Add(std::move(a));
}

User& User::SelectCell(std::u16string_view control, int col, int row) {
    auto a = Make(Action::Kind::SelectCell, control);
    a.first = col;
    a.second = row;
    return Add(std::move(a));
}

User& User::ChooseItem(std::u16string_view control, int index) {
    auto a = Make(Action::Kind::ChooseItem, control);
    a.first = index;
    return Add(std::move(a));
}

User& User::CloseBox() { return Add(Make(Action::Kind::CloseBox)); }

User& User::Resize(int width, int height) {
    auto a = Make(Action::Kind::Resize);
    a.first = width;
    a.second = height;
    return Add(std::move(a));
}

User& User::Reactivate() { return Add(Make(Action::Kind::Reactivate)); }

User& User::Wait(int milliseconds) {
    auto a = Make(Action::Kind::Wait);
    a.first = milliseconds;
    return Add(std::move(a));
}

User& User::Answer(forms::MsgResult answer) {
    auto a = Make(Action::Kind::Answer);
    a.answer = answer;
    return Add(std::move(a));
}

User& User::ChooseFile(std::u16string_view path) {
    auto a = Make(Action::Kind::ChooseFile);
    a.text.assign(path);
    return Add(std::move(a));
}

User& User::CancelFile() { return Add(Make(Action::Kind::CancelFile)); }

User& User::Then(std::function<void(forms::Form&)> run) {
    auto a = Make(Action::Kind::Then);
    a.run = std::move(run);
    return Add(std::move(a));
}

Action User::Pop() {
    Action a = std::move(actions_.front());
    actions_.pop_front();
    return a;
}

}  // namespace lumo::headless
