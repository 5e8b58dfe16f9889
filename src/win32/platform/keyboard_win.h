#pragma once
// The real keyboard: user32's ActivateKeyboardLayout, GetKeyboardLayout, GetAsyncKeyState and
// thread-local WH_SHELL hooks, for whichever thread calls.

#include <cstddef>

#include "platform/keyboard.h"

namespace lumo::win32 {

// One object for the process; it keeps nothing but the table of installed shell hooks.
platform::Keyboard& SystemKeyboard();

// Shell hooks that can be installed at once (the editors need one per editor unit). The system
// calls a hook procedure without saying which hook it belongs to, so every installed hook gets a
// procedure of its own from a fixed set; with all in use, SetThreadShellHook fails.
inline constexpr std::size_t kMaxShellHooks = 8;

}  // namespace lumo::win32
