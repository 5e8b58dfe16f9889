#pragma once
// A keyboard for tests: one UI thread with its keyboard layout, its shell hook chain and the
// asynchronous key state, driven by the test as the user and the operating system would.
//
// What it models, as Windows does it:
// * Layouts. The system's list of loaded layouts (in order) and the thread's active one, the
//   first of the list at the start. ActivateKeyboardLayout with a full handle selects exactly that
//   layout; with a language identifier alone (high word 0) the first loaded layout of that
//   language, searching from the active layout onwards through the list. KLF_REORDER moves the
//   selected layout to the head of the list. A layout that is not loaded: no effect, result 0.
// * Notifications. Whenever the thread's layout actually changes - through ActivateKeyboardLayout
//   (the editor's own switching) or through UserSwitchesTo (the user's switch by the system's
//   means) - the thread's shell hooks get HSHELL_LANGUAGE at once, before the call returns, with
//   wParam 0 and lParam the new layout handle (sign-extended, as an HKL). Activating the layout
//   that is already active changes nothing and notifies nobody.
// * Hook chain. Hooks are called newest first; each reaches the next (older) one only through
//   CallNextHook, as with CallNextHookEx. A hook removed during a notification is not called
//   again; a procedure that is running when its hook is removed completes.
// * Key state. GetAsyncKeyState(vk) has kKeyDown while the test holds the key and
//   kKeyPressedSinceLastQuery when the key went down since the previous query of that key;
//   each query clears the latter. A key pressed and released before a query thus reads as
//   kKeyPressedSinceLastQuery alone.
// Every ActivateKeyboardLayout call is recorded (value and flags, in order), effective or not;
// switches made with UserSwitchesTo are not.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/keyboard.h"

namespace lumo::headless {

class SimulatedKeyboard : public platform::Keyboard {
public:
    // Layout handles of the layouts a test machine usually has.
    static constexpr platform::LayoutHandle kEnglishUs = 0x04090409;
    static constexpr platform::LayoutHandle kHebrew = 0x040D040D;

    struct Activation {
        platform::LayoutHandle layout;
        std::uint32_t flags;
        bool operator==(const Activation&) const = default;
    };

    // The system's loaded layouts in list order; the first is active. By default English (US),
    // then Hebrew.
    SimulatedKeyboard();
    explicit SimulatedKeyboard(std::vector<platform::LayoutHandle> loadedLayouts);
    ~SimulatedKeyboard() override;
    SimulatedKeyboard(const SimulatedKeyboard&) = delete;
    SimulatedKeyboard& operator=(const SimulatedKeyboard&) = delete;

    // ---- Keyboard ----
    platform::LayoutHandle ActivateKeyboardLayout(platform::LayoutHandle layout, std::uint32_t flags) override;
    platform::LayoutHandle GetKeyboardLayout() override { return active_; }
    std::uint16_t GetAsyncKeyState(int virtualKey) override;
    std::unique_ptr<platform::ShellHook> SetThreadShellHook(platform::ShellHookProc proc, std::uintptr_t moduleInstance) override;

    // ---- The test's side ----

    // The user switches the thread's layout by the system's own means (its language hot key or
    // the language bar). `layout` is a full handle; one not loaded is loaded first, at the end of
    // the list. Notifies the hooks when the layout changes.
    void UserSwitchesTo(platform::LayoutHandle layout);
    // Calls the thread's hook chain with a notification of the test's choosing and returns the
    // chain's result (0 without hooks).
    std::intptr_t DeliverShellNotification(int code, std::uintptr_t wParam, std::intptr_t lParam);

    void PressKey(int virtualKey);    // goes down (and counts as pressed since the last query)
    void ReleaseKey(int virtualKey);  // comes up

    // While set, SetThreadShellHook fails (returns null) and records nothing.
    void SetHookInstallationFails(bool fails) { hookInstallationFails_ = fails; }

    const std::vector<Activation>& activations() const { return activations_; }
    void ClearActivations() { activations_.clear(); }
    // The module instances passed to successful SetThreadShellHook calls, in order.
    const std::vector<std::uintptr_t>& hookModuleInstances() const { return hookModuleInstances_; }
    // Hooks installed now.
    std::size_t hookCount() const { return hooks_.size(); }
    // The thread's active layout (what GetKeyboardLayout answers).
    platform::LayoutHandle activeLayout() const { return active_; }
    // The system's list of loaded layouts, head first.
    const std::vector<platform::LayoutHandle>& loadedLayouts() const { return loaded_; }

private:
    class Hook;
    struct HookEntry {
        std::uint64_t id;
        std::shared_ptr<const platform::ShellHookProc> proc;
    };

    // Calls the newest hook older than `id` (every hook for UINT64_MAX).
    std::intptr_t CallHooksBelow(std::uint64_t id, int code, std::uintptr_t wParam, std::intptr_t lParam);
    void RemoveHook(std::uint64_t id);
    void SwitchTo(platform::LayoutHandle layout);

    std::vector<platform::LayoutHandle> loaded_;
    platform::LayoutHandle active_ = 0;
    std::vector<Activation> activations_;
    std::vector<HookEntry> hooks_;  // oldest first
    std::uint64_t nextHookId_ = 1;
    std::vector<std::uintptr_t> hookModuleInstances_;
    bool hookInstallationFails_ = false;
    // Hooks check it before they reach back: a hook may outlive the keyboard.
    std::shared_ptr<SimulatedKeyboard*> self_ = std::make_shared<SimulatedKeyboard*>(this);

    struct KeyState {
        bool down = false;
        bool pressedSinceQuery = false;
    };
    std::map<int, KeyState> keys_;
};

}  // namespace lumo::headless
