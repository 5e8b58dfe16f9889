#include "user_actions/user_action.h"

#include <cctype>
#include <cstdio>

#include "codec/utf8.h"
#include "forms/key_names.h"

namespace lumo::user_actions {

namespace {

using Kind = UserAction::Kind;

constexpr KindEntry kKinds[] = {
    {Kind::Type, "type", true},
    {Kind::Press, "press", true},
    {Kind::Click, "click", true},
    {Kind::ClickUp, "clickUp", true},
    {Kind::ClickDown, "clickDown", true},
    {Kind::Select, "select", true},
    {Kind::SelectCell, "selectCell", true},
    {Kind::ChooseItem, "chooseItem", true},
    {Kind::CloseBox, "closeBox", true},
    {Kind::Resize, "resize", true},
    {Kind::Reactivate, "reactivate", true},
    {Kind::Wait, "wait", true},
    {Kind::Answer, "answer", false},
    {Kind::ChooseFile, "chooseFile", true},
    {Kind::CancelFile, "cancelFile", true},
    {Kind::Clipboard, "clipboard", true},
    {Kind::Screenshot, "screenshot", true},
};

struct AnswerEntry {
    forms::MsgResult answer;
    std::string_view name;
};
constexpr AnswerEntry kAnswers[] = {{forms::MsgResult::Ok, "ok"},
                                    {forms::MsgResult::Cancel, "cancel"},
                                    {forms::MsgResult::Yes, "yes"},
                                    {forms::MsgResult::No, "no"},
                                    {forms::MsgResult::All, "all"}};

// The names scripts use for the keys that are neither letters, digits nor function keys, in
// the spelling KeyName gives (forms::KeyByName takes these and a few more).
constexpr std::string_view kKeyNames[] = {"Enter", "Esc",  "Tab",   "Backspace", "Delete", "Insert", "Home",  "End",
                                          "Left",  "Right", "Up",   "Down",      "PageUp", "PageDown", "Space", "Shift",
                                          "Ctrl",  "Alt"};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
std::string Quoted(std::u16string_view text) {
    std::string quoted(1, '"');
    quoted.append(Utf16ToUtf8(text)).push_back('"');
    return quoted;
}

}  // namespace

UserAction UserAction::On(Kind kind, std::u16string_view control, int first, int second) {
    UserAction a;
    a.kind = kind;
    a.control.assign(control);
    a.first = first;
    a.second = second;
    return a;
}

UserAction UserAction::WithText(Kind kind, std::u16string_view text) {
    UserAction a = On(kind);
    a.text.assign(text);
    return a;
}

UserAction UserAction::Type(std::u16string_view control, std::u16string_view text) {
    UserAction a = WithText(Kind::Type, text);
    a.control.assign(control);
    return a;
}

UserAction UserAction::Press(std::u16string_view control, forms::KeyCode key, forms::ShiftState shift) {
    UserAction a = On(Kind::Press, control);
    a.key = key;
    a.shift = shift;
    return a;
}

UserAction UserAction::Answer(forms::MsgResult answer) {
    UserAction a = On(Kind::Answer);
    a.answer = answer;
    return a;
}

std::span<const KindEntry> Kinds() { return kKinds; }

std::string_view KindName(Kind kind) {
    for (const auto& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

std::string KeyName(forms::KeyCode key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
    if (key >= forms::vk::F1 && key < forms::vk::F1 + 12) return std::string(1, 'F').append(std::to_string(key - forms::vk::F1 + 1));
    for (const std::string_view name : kKeyNames) {
        if (forms::KeyByName(name) == key) return std::string(name);
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(key));
    return hex;
}

std::optional<forms::MsgResult> AnswerByName(std::string_view name) {
    std::string lower;
    for (const char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& a : kAnswers) {
        if (a.name == lower) return a.answer;
    }
    return std::nullopt;
}

std::string AnswerName(forms::MsgResult answer) {
    for (const auto& a : kAnswers) {
        if (a.answer == answer) return std::string(a.name);
    }
    return std::to_string(static_cast<int>(answer));
}

std::string Describe(const UserAction& action) {
    std::string words(KindName(action.kind));
    if (!words.empty()) words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    const std::string control = Utf16ToUtf8(action.control);
    const auto add = [&words](std::string_view separator, const std::string& piece) { words.append(separator).append(piece); };
    const auto in = [&] {
        if (!control.empty()) add(" in ", control);
    };
    const std::string first = std::to_string(action.first);
    const std::string second = std::to_string(action.second);
    switch (action.kind) {
        case Kind::Type:
            add(" ", Quoted(action.text));
            if (!control.empty()) add(" into ", control);
            break;
        case Kind::Press: {
            std::string keys;
            if (action.shift.ctrl) keys += "Ctrl+";
            if (action.shift.alt) keys += "Alt+";
            if (action.shift.shift) keys += "Shift+";
            add(" ", keys.append(KeyName(action.key)));
            in();
            break;
        }
        case Kind::Click:
        case Kind::ClickUp:
        case Kind::ClickDown: add(" ", control); break;
        case Kind::Select: add(" ", first), add("+", second), in(); break;
        case Kind::SelectCell: add(" ", first), add(",", second), in(); break;
        case Kind::ChooseItem: add(" ", first), in(); break;
        case Kind::Resize: add(" to ", first), add("x", second); break;
        case Kind::Wait: add(" ", first), add(" ", "ms"); break;
        case Kind::Answer: add(" ", AnswerName(action.answer)); break;
        case Kind::ChooseFile:
        case Kind::Clipboard:
        case Kind::Screenshot: add(" ", Quoted(action.text)); break;
        case Kind::CloseBox:
        case Kind::Reactivate:
        case Kind::CancelFile: break;
    }
    return words;
}

}  // namespace lumo::user_actions
