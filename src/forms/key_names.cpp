#include "forms/key_names.h"

#include <array>
#include <cctype>
#include <string>

namespace lumo::forms {

KeyStroke KeyForChar(char16_t ch) {
    const ShiftState shifted{.shift = true};
    if (ch >= u'a' && ch <= u'z') return {static_cast<KeyCode>(ch - u'a' + u'A'), {}};
    if (ch >= u'A' && ch <= u'Z') return {static_cast<KeyCode>(ch), shifted};
    if (ch >= u'0' && ch <= u'9') return {static_cast<KeyCode>(ch), {}};
    if (ch == u' ') return {vk::Space, {}};
    // The standard Hebrew layout, alef (U+05D0) to tav (U+05EA).
    static constexpr std::array<KeyCode, 27> kHebrew = {
        'T', 'C', 'D', 'S', 'V', 'U', 'Z', 'J', 'Y', 'H', 'L', 'F', 'K', 'O',
        'N', 'I', 'B', 'X', 'G', vk::Oem1, 'P', vk::OemPeriod, 'M', 'E', 'R', 'A', vk::OemComma};
    if (ch >= 0x05D0 && ch <= 0x05EA) return {kHebrew[static_cast<std::size_t>(ch - 0x05D0)], {}};
    struct Punct {
        char16_t ch;
        KeyCode key;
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
        if (p.ch == ch) return {p.key, p.shift ? shifted : ShiftState{}};
    }
    return {vk::Packet, {}};
}

std::optional<char16_t> CharForKey(KeyCode key, ShiftState shift) {
    if (shift.alt) return std::nullopt;
    if (shift.ctrl) {
        if (key >= 'A' && key <= 'Z') return static_cast<char16_t>(key - 'A' + 1);
        return std::nullopt;
    }
    switch (key) {
        case vk::Back: return u'\b';
        case vk::Return: return u'\r';
        case vk::Tab: return u'\t';
        case vk::Escape: return char16_t{0x1B};
        case vk::Space: return u' ';
        default: return std::nullopt;
    }
}

std::optional<KeyCode> KeyByName(std::string_view name) {
    std::string lower;
    for (const char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    struct Named {
        std::string_view name;
        KeyCode key;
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
        return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(lower[0])));
    }
    // F1 to F12: one or two digits (a longer number names no key, and must not overflow).
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < lower.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(lower[i])) == 0) return std::nullopt;
            n = n * 10 + (lower[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(vk::F1 + n - 1);
    }
    return std::nullopt;
}

}  // namespace lumo::forms
