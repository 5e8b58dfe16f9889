#include "headless/simulated_keyboard.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lumo::headless {

using platform::LayoutHandle;

// An installed hook as the unit holds it: removal and CallNextHook go back to the keyboard while
// it exists.
class SimulatedKeyboard::Hook : public platform::ShellHook {
public:
    Hook(std::weak_ptr<SimulatedKeyboard*> keyboard, std::uint64_t id) : keyboard_(std::move(keyboard)), id_(id) {}
    ~Hook() override {
        if (const auto keyboard = keyboard_.lock()) (*keyboard)->RemoveHook(id_);
    }
    std::intptr_t CallNextHook(int code, std::uintptr_t wParam, std::intptr_t lParam) override {
        const auto keyboard = keyboard_.lock();
        return keyboard ? (*keyboard)->CallHooksBelow(id_, code, wParam, lParam) : 0;
    }

private:
    std::weak_ptr<SimulatedKeyboard*> keyboard_;
    std::uint64_t id_;
};

SimulatedKeyboard::SimulatedKeyboard() : SimulatedKeyboard({kEnglishUs, kHebrew}) {}

SimulatedKeyboard::SimulatedKeyboard(std::vector<LayoutHandle> loadedLayouts) : loaded_(std::move(loadedLayouts)) {
    if (!loaded_.empty()) active_ = loaded_.front();
}

SimulatedKeyboard::~SimulatedKeyboard() = default;

LayoutHandle SimulatedKeyboard::ActivateKeyboardLayout(LayoutHandle layout, std::uint32_t flags) {
    activations_.push_back({layout, flags});

    auto selected = loaded_.end();
    if (platform::DeviceOf(layout) != 0) {
        selected = std::find(loaded_.begin(), loaded_.end(), layout);
    } else if (!loaded_.empty()) {
        // A language alone: the first layout of that language from the active one onwards.
        const auto active = std::find(loaded_.begin(), loaded_.end(), active_);
        const std::size_t start = active == loaded_.end() ? 0 : static_cast<std::size_t>(active - loaded_.begin());
        for (std::size_t i = 0; i < loaded_.size(); ++i) {
            const auto candidate = loaded_.begin() + static_cast<std::ptrdiff_t>((start + i) % loaded_.size());
            if (platform::LanguageOf(*candidate) == platform::LanguageOf(layout)) {
                selected = candidate;
                break;
            }
        }
    }
    if (selected == loaded_.end()) return 0;

    const LayoutHandle chosen = *selected;
    if ((flags & platform::kKlfReorder) != 0) std::rotate(loaded_.begin(), selected, selected + 1);
    const LayoutHandle previous = active_;
    SwitchTo(chosen);
    return previous;
}

std::uint16_t SimulatedKeyboard::GetAsyncKeyState(int virtualKey) {
    const auto found = keys_.find(virtualKey);
    if (found == keys_.end()) return 0;
    KeyState& key = found->second;
    std::uint16_t state = 0;
    if (key.down) state |= platform::kKeyDown;
    if (key.pressedSinceQuery) state |= platform::kKeyPressedSinceLastQuery;
    key.pressedSinceQuery = false;
    return state;
}

std::unique_ptr<platform::ShellHook> SimulatedKeyboard::SetThreadShellHook(platform::ShellHookProc proc, std::uintptr_t moduleInstance) {
    if (hookInstallationFails_ || !proc) return nullptr;
    const std::uint64_t id = nextHookId_++;
    hooks_.push_back({id, std::make_shared<const platform::ShellHookProc>(std::move(proc))});
    hookModuleInstances_.push_back(moduleInstance);
    return std::make_unique<Hook>(self_, id);
}

void SimulatedKeyboard::UserSwitchesTo(LayoutHandle layout) {
    if (std::find(loaded_.begin(), loaded_.end(), layout) == loaded_.end()) loaded_.push_back(layout);
    SwitchTo(layout);
}

std::intptr_t SimulatedKeyboard::DeliverShellNotification(int code, std::uintptr_t wParam, std::intptr_t lParam) {
    return CallHooksBelow(std::numeric_limits<std::uint64_t>::max(), code, wParam, lParam);
}

void SimulatedKeyboard::PressKey(int virtualKey) {
    KeyState& key = keys_[virtualKey];
    key.down = true;
    key.pressedSinceQuery = true;
}

void SimulatedKeyboard::ReleaseKey(int virtualKey) { keys_[virtualKey].down = false; }

std::intptr_t SimulatedKeyboard::CallHooksBelow(std::uint64_t id, int code, std::uintptr_t wParam, std::intptr_t lParam) {
    // The newest hook older than `id`; looked up afresh each time, as hooks come and go while
    // notifications run.
    const auto next = std::find_if(hooks_.rbegin(), hooks_.rend(), [id](const HookEntry& hook) { return hook.id < id; });
    if (next == hooks_.rend()) return 0;
    const std::shared_ptr<const platform::ShellHookProc> proc = next->proc;  // survives the hook's removal
    return (*proc)(code, wParam, lParam);
}

void SimulatedKeyboard::RemoveHook(std::uint64_t id) {
    std::erase_if(hooks_, [id](const HookEntry& hook) { return hook.id == id; });
}

void SimulatedKeyboard::SwitchTo(LayoutHandle layout) {
    if (layout == active_) return;
    active_ = layout;
    static_cast<void>(DeliverShellNotification(platform::kHshellLanguage, 0, platform::LayoutHandleToLParam(layout)));
}

}  // namespace lumo::headless
