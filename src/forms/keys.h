#pragma once
// Keys as the platform numbers them (virtual key codes) and the modifier state that comes with
// a key event.

#include <cstdint>
#include <functional>

namespace lumo::forms {

using KeyCode = std::uint16_t;

namespace vk {
inline constexpr KeyCode Back = 0x08;
inline constexpr KeyCode Tab = 0x09;
inline constexpr KeyCode Return = 0x0D;
inline constexpr KeyCode Shift = 0x10;
inline constexpr KeyCode Control = 0x11;
inline constexpr KeyCode Alt = 0x12;  // VK_MENU
inline constexpr KeyCode Escape = 0x1B;
inline constexpr KeyCode Space = 0x20;
inline constexpr KeyCode PageUp = 0x21;
inline constexpr KeyCode PageDown = 0x22;
inline constexpr KeyCode End = 0x23;
inline constexpr KeyCode Home = 0x24;
inline constexpr KeyCode Left = 0x25;
inline constexpr KeyCode Up = 0x26;
inline constexpr KeyCode Right = 0x27;
inline constexpr KeyCode Down = 0x28;
inline constexpr KeyCode Insert = 0x2D;
inline constexpr KeyCode Delete = 0x2E;
inline constexpr KeyCode F1 = 0x70;
inline constexpr KeyCode Oem1 = 0xBA;       // ;: on a US keyboard
inline constexpr KeyCode OemPlus = 0xBB;    // =+
inline constexpr KeyCode OemComma = 0xBC;   // ,<
inline constexpr KeyCode OemMinus = 0xBD;   // -_
inline constexpr KeyCode OemPeriod = 0xBE;  // .>
inline constexpr KeyCode Oem2 = 0xBF;       // /?
inline constexpr KeyCode Oem3 = 0xC0;       // `~
inline constexpr KeyCode Oem4 = 0xDB;       // [{
inline constexpr KeyCode Oem5 = 0xDC;       // \|
inline constexpr KeyCode Oem6 = 0xDD;       // ]}
inline constexpr KeyCode Oem7 = 0xDE;       // '"
// A character that arrives without a key of its own (VK_PACKET).
inline constexpr KeyCode Packet = 0xE7;

// The letter keys are their upper-case letters, the digit keys their digits.
constexpr KeyCode Letter(char upper) { return static_cast<KeyCode>(upper); }
constexpr KeyCode Digit(int digit) { return static_cast<KeyCode>('0' + digit); }
}  // namespace vk

struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool None() const { return !shift && !alt && !ctrl; }
    friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

// A key-down or key-up handler. Setting `key` to 0 in a key-down handler keeps the key from
// the handlers after it and from the control's own handling of the key (moving the caret,
// Delete). It does not stop the key's character: as on the platform, that is already on its way.
using KeyHandler = std::function<void(KeyCode& key, ShiftState shift)>;

}  // namespace lumo::forms
