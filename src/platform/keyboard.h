#pragma once
// The keyboard as the editors see it: the thread's keyboard layout, the asynchronous key state
// and the thread's shell hook, behind one interface. On Windows the real functions
// (win32/platform/keyboard_win.h); in tests a simulated keyboard (headless/simulated_keyboard.h).
//
// The keyboard is given to whoever needs it (the module's services hand it to the editors); there
// is no process-wide keyboard. The routines below and LanguageHook (platform/language_hook.h)
// take it as a parameter.
//
// Values are the platform's own: a layout handle is the 32 significant bits of an HKL (language
// identifier in the low word, layout/device identifier in the high word), key states are what
// GetAsyncKeyState returns, hook codes and parameters are those of a WH_SHELL hook procedure.

#include <cstdint>
#include <functional>
#include <memory>

namespace lumo::platform {

// The 32 significant bits of a keyboard layout handle.
using LayoutHandle = std::uint32_t;
// A 16-bit Windows language identifier.
using LanguageId = std::uint16_t;

inline constexpr LanguageId kLangEnglish = 0x0409;  // 1033, English (United States)
inline constexpr LanguageId kLangHebrew = 0x040D;   // 1037, Hebrew

// ActivateKeyboardLayout's flag that moves the layout to the head of the system's list.
inline constexpr std::uint32_t kKlfReorder = 0x00000008;

// Virtual keys read by the editors.
inline constexpr int kVkShift = 0x10;  // VK_SHIFT
inline constexpr int kVkMenu = 0x12;   // VK_MENU, the Alt key

// GetAsyncKeyState's bits: the key is down now; the key was pressed since the previous query.
inline constexpr std::uint16_t kKeyDown = 0x8000;
inline constexpr std::uint16_t kKeyPressedSinceLastQuery = 0x0001;

// The shell hook code for "the thread's keyboard language changed" (lParam: the new layout).
inline constexpr int kHshellLanguage = 8;  // HSHELL_LANGUAGE

constexpr LanguageId LanguageOf(LayoutHandle layout) { return static_cast<LanguageId>(layout & 0xFFFFu); }
constexpr std::uint16_t DeviceOf(LayoutHandle layout) { return static_cast<std::uint16_t>(layout >> 16); }
// A layout handle as a hook's lParam carries it: an HKL, sign-extended from its 32 bits as
// handles are on 64-bit Windows.
constexpr std::intptr_t LayoutHandleToLParam(LayoutHandle layout) {
    return static_cast<std::intptr_t>(static_cast<std::int32_t>(layout));
}

// A hook procedure: (code, wParam, lParam) -> result, as the system calls a ShellProc.
using ShellHookProc = std::function<std::intptr_t(int code, std::uintptr_t wParam, std::intptr_t lParam)>;

// An installed shell hook. Destroying the object removes the hook (UnhookWindowsHookEx).
class ShellHook {
public:
    virtual ~ShellHook() = default;
    ShellHook(const ShellHook&) = delete;
    ShellHook& operator=(const ShellHook&) = delete;

    // Passes a notification on to the next hook in the thread's chain (CallNextHookEx with this
    // hook's handle) and returns its result.
    virtual std::intptr_t CallNextHook(int code, std::uintptr_t wParam, std::intptr_t lParam) = 0;

protected:
    ShellHook() = default;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // ActivateKeyboardLayout for the calling thread: `layout` is a full layout handle, or a
    // language identifier alone (high word 0), which selects a loaded layout of that language.
    // Returns the previous layout, 0 when nothing was activated.
    virtual LayoutHandle ActivateKeyboardLayout(LayoutHandle layout, std::uint32_t flags) = 0;
    // GetKeyboardLayout(0): the calling thread's active layout.
    virtual LayoutHandle GetKeyboardLayout() = 0;
    // GetAsyncKeyState(virtualKey): kKeyDown and kKeyPressedSinceLastQuery.
    virtual std::uint16_t GetAsyncKeyState(int virtualKey) = 0;
    // Installs a WH_SHELL hook for the calling thread only. `moduleInstance` is the module handle
    // given to the system (0: our own module). Null when the system refuses the hook.
    virtual std::unique_ptr<ShellHook> SetThreadShellHook(ShellHookProc proc, std::uintptr_t moduleInstance) = 0;
};

// ---- The Hebrew text module's keyboard routines ----

// ActivateKeyboardLayout(0x040D, KLF_REORDER); the result is not examined.
void ActivateHebrewLayout(Keyboard& keyboard);
// ActivateKeyboardLayout(0x0409, KLF_REORDER); the result is not examined.
void ActivateEnglishLayout(Keyboard& keyboard);
// The calling thread's layout by the high word of its handle: 0 for 0x0409, 1 for 0x040D,
// 3 for anything else (2 is never returned). 1 means Hebrew.
std::uint16_t CurrentLayoutLanguage(Keyboard& keyboard);

}  // namespace lumo::platform
