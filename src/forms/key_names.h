#pragma once
// Keys by what they type and by name: how a user, or a script playing one, reaches a character
// or a key on the keyboard.

#include <optional>
#include <string_view>

#include "forms/keys.h"

namespace lumo::forms {

// A key and the modifiers that type a character.
struct KeyStroke {
    KeyCode key = 0;
    ShiftState shift;
};

// The keys that type a character: Latin letters, digits and punctuation as on a US keyboard,
// Hebrew letters as on the standard Hebrew layout (ש on A, ת on the comma key ...), anything
// else as a character without a key of its own (VK_PACKET).
KeyStroke KeyForChar(char16_t ch);

// The character a key types by itself with these modifiers, as the keyboard driver makes it:
// the editing keys (Backspace, Enter, Tab, Esc, Space), and Ctrl with a letter its control
// character. Letters and digits are left to KeyForChar's side: what they type depends on the
// layout.
std::optional<char16_t> CharForKey(KeyCode key, ShiftState shift);

// Key names for scripts: "Enter" (or "Return"), "Esc", "Tab", "Backspace", "Delete", "Insert",
// "Home", "End", "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Space", "Shift", "Ctrl",
// "Alt", "F1".."F12", and a single letter or digit. Case does not matter.
std::optional<KeyCode> KeyByName(std::string_view name);

}  // namespace lumo::forms
