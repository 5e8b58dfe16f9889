#pragma once
// The user's keyboard and mouse through the system's input path (SendInput), as a person's
// keyboard and mouse reach a window: the key state changes (GetKeyState, GetAsyncKeyState), the
// window's message loop translates the keys into characters (TranslateMessage), Alt makes the
// system keys (WM_SYSKEYDOWN), and a control's own shortcuts take part. Input goes to the
// foreground window's thread and there to the window with the keyboard focus (keys) or under
// the mouse (clicks), so the window must be in front first (BringToFront).
//
// Characters: those the US layout types (printable ASCII) come from their keys, with Shift
// where the layout needs it (forms::KeyForChar); every other character (Hebrew letters, °, ±
// ...) comes as Unicode input (KEYEVENTF_UNICODE: a key-down of VK_PACKET that the message
// loop translates into the character). Key handlers then see VK_PACKET rather than the key of
// the Hebrew layout, which Wine cannot switch to.

#include <windows.h>

#include "forms/keys.h"

namespace lumo::simhost::win {

// The keys whose scan codes carry the extended prefix (E0): the editing and arrow keys beside
// the main block, which are not the number pad's.
bool IsExtendedKey(forms::KeyCode key);

// Makes `window` (a top-level window of this process) the foreground window, and waits until it
// is; false when the system would not.
bool BringToFront(HWND window);

// A key pressed and released with the modifiers held around it.
bool SendKeyStroke(forms::KeyCode key, forms::ShiftState shift);

// One character typed: its key on the US layout, or Unicode input.
bool SendCharacter(char16_t ch);

// The mouse moved to `at` (client coordinates of `window`) and the left button pressed and
// released there; false when another window covers that point.
bool SendClick(HWND window, POINT at);

}  // namespace lumo::simhost::win
