#include "headless/user.h"

#include <utility>

namespace lumo::headless {

using user_actions::UserAction;

std::string Action::Describe() const { return run ? "Then (test code)" : user_actions::Describe(*this); }

User& User::Add(Action action) {
    actions_.push_back(std::move(action));
    return *this;
}

User& User::Type(std::u16string_view control, std::u16string_view text) { return Add(UserAction::Type(control, text)); }
User& User::Press(forms::KeyCode key, forms::ShiftState shift) { return Press(std::u16string_view(), key, shift); }
User& User::Press(std::u16string_view control, forms::KeyCode key, forms::ShiftState shift) {
    return Add(UserAction::Press(control, key, shift));
}
User& User::Click(std::u16string_view control) { return Add(UserAction::Click(control)); }
User& User::ClickUp(std::u16string_view control) { return Add(UserAction::ClickUp(control)); }
User& User::ClickDown(std::u16string_view control) { return Add(UserAction::ClickDown(control)); }
User& User::Select(std::u16string_view control, int start, int length) { return Add(UserAction::Select(control, start, length)); }
User& User::SelectCell(std::u16string_view control, int col, int row) { return Add(UserAction::SelectCell(control, col, row)); }
User& User::ChooseItem(std::u16string_view control, int index) { return Add(UserAction::ChooseItem(control, index)); }
User& User::CloseBox() { return Add(UserAction::CloseBox()); }
User& User::Resize(int width, int height) { return Add(UserAction::Resize(width, height)); }
User& User::Reactivate() { return Add(UserAction::Reactivate()); }
User& User::Wait(int milliseconds) { return Add(UserAction::Wait(milliseconds)); }
User& User::Answer(forms::MsgResult answer) { return Add(UserAction::Answer(answer)); }
User& User::ChooseFile(std::u16string_view path) { return Add(UserAction::ChooseFile(path)); }
User& User::CancelFile() { return Add(UserAction::CancelFile()); }
User& User::PutOnClipboard(std::u16string_view text) { return Add(UserAction::Clipboard(text)); }

User& User::Then(std::function<void(forms::Form&)> run) {
    Action a;
    a.run = std::move(run);
    return Add(std::move(a));
}

Action User::Pop() {
    Action a = std::move(actions_.front());
    actions_.pop_front();
    return a;
}

}  // namespace lumo::headless
