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

KeyStroke KeyForChar(char16_t ch) {
    namespace vk = forms::vk;
    const forms::ShiftState shifted{.shift = true};
    if (ch >= u'a' && ch <= u'z') return {static_cast<forms::KeyCode>(ch - u'a' + u'A'), {}};
    if (ch >= u'A' && ch <= u'Z') return {static_cast<forms::KeyCode>(ch), shifted};
    if (ch >= u'0' && ch <= u'9') return {static_cast<forms::KeyCode>(ch), {}};
    if (ch == u' ') return {vk::Space, {}};
    // The standard Hebrew layout, alef (U+05D0) to tav (U+05EA).
    static constexpr std::array<forms::KeyCode, 27> kHebrew = {
        'T', 'C', 'D', 'S', 'V', 'U', 'Z', 'J', 'Y', 'H', 'L', 'F', 'K', 'O',
        'N', 'I', 'B', 'X', 'G', vk::Oem1, 'P', vk::OemPeriod, 'M', 'E', 'R', 'A', vk::OemComma};
    if (ch >= 0x05D0 && ch <= 0x05EA) return {kHebrew[static_cast<std::size_t>(ch - 0x05D0)], {}};
    struct Punct {
        char16_t ch;
        forms::KeyCode key;
        bool shift;
    };
    static constexpr Punct kPunct[] = {
        {u',', vk::OemComma, false}, {u'<', vk::OemComma, true}, {u'.', vk::OemPeriod, false}, {u'>', vk::OemPeriod, true},
        {u'/', vk::Oem2, false},     {u'?', vk::Oem2, true},     {u';', vk::Oem1, false},      {u':', vk::Oem1, true},
        {u'\'', vk::Oem7, false},    {u'"', vk::Oem7, true},     {u'-', vk::OemMinus, false},  {u'_', vk::OemMinus, true},
        {u'=', vk::OemPlus, false},  {u'+', vk::OemPlus, true},  {u'[', vk::Oem4, false},      {u'{', vk::Oem4, true},
        {u']', vk::Oem6, false},     {u'}', vk::Oem6, true},     {u'\\', vk::Oem5, false},     {u'|', vk::Oem5, true},
        {u'`', vk::Oem3, false},     {u'~', vk::Oem3, true},     {u'!', '1', true},            {u'@', '2', true},
        {u'#', '3', true},           {u'$', '4', true},          {u'%', '5', true},            {u'^', '6', true},
        {u'&', '7', true},           {u'*', '8', true},          {u'(', '9', true},            {u')', '0', true},
    };
    for (const auto& p : kPunct) {
        if (p.ch == ch) return {p.key, p.shift ? shifted : forms::ShiftState{}};
    }
    return {vk::Packet, {}};
}

std::optional<forms::KeyCode> KeyByName(std::string_view name) {
    std::string lower;
    for (const char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    namespace vk = forms::vk;
    struct Named {
        std::string_view name;
        forms::KeyCode key;
    };
    static constexpr Named kNames[] = {
        {"enter", vk::Return}, {"return", vk::Return}, {"esc", vk::Escape},   {"escape", vk::Escape},   {"tab", vk::Tab},
        {"backspace", vk::Back}, {"delete", vk::Delete}, {"del", vk::Delete}, {"insert", vk::Insert},   {"home", vk::Home},
        {"end", vk::End},       {"left", vk::Left},     {"right", vk::Right}, {"up", vk::Up},           {"down", vk::Down},
        {"pageup", vk::PageUp}, {"pagedown", vk::PageDown}, {"space", vk::Space}, {"shift", vk::Shift}, {"ctrl", vk::Control},
        {"control", vk::Control}, {"alt", vk::Alt},
    };
    for (const auto& n : kNames) {
        if (n.name == lower) return n.key;
    }
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])) != 0) {
        return static_cast<forms::KeyCode>(std::toupper(static_cast<unsigned char>(lower[0])));
    }
    if (lower.size() >= 2 && lower[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < lower.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(lower[i])) == 0) return std::nullopt;
            n = n * 10 + (lower[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<forms::KeyCode>(vk::F1 + n - 1);
    }
    return std::nullopt;
}

}  // namespace lumo::headless
