#include "win32/platform/keyboard_win.h"

#include <windows.h>

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {

// The portable names stand for the platform's values.
static_assert(platform::kKlfReorder == KLF_REORDER);
static_assert(platform::kVkShift == VK_SHIFT && platform::kVkMenu == VK_MENU);
static_assert(platform::kHshellLanguage == HSHELL_LANGUAGE);
static_assert(sizeof(std::uintptr_t) == sizeof(WPARAM) && sizeof(std::intptr_t) == sizeof(LPARAM) && sizeof(std::intptr_t) == sizeof(LRESULT));

namespace {

using platform::LayoutHandle;
using ProcPtr = std::shared_ptr<const platform::ShellHookProc>;
using UniqueHhook = UniqueAny<HHOOK, &::UnhookWindowsHookEx>;

constexpr std::size_t kNoSlot = kMaxShellHooks;

// One slot per installable hook: the procedure the system calls for slot I is SlotProc<I>, which
// finds the hook's callback here. Slots are taken and freed on the installing thread, but the
// table is the process's, so it is locked; the lock is never held while a callback runs.
struct Slot {
    HHOOK hook = nullptr;
    ProcPtr proc;  // set: the slot is taken
};

std::mutex& SlotsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::array<Slot, kMaxShellHooks>& Slots() {
    static std::array<Slot, kMaxShellHooks> slots;
    return slots;
}

LRESULT CallSlot(std::size_t index, int code, WPARAM wParam, LPARAM lParam) noexcept {
    HHOOK hook = nullptr;
    try {
        ProcPtr proc;  // a copy: the callback may remove its own hook while it runs
        {
            const std::lock_guard lock(SlotsMutex());
            hook = Slots()[index].hook;
            proc = Slots()[index].proc;
        }
        if (!proc) return ::CallNextHookEx(hook, code, wParam, lParam);
        return (*proc)(code, static_cast<std::uintptr_t>(wParam), static_cast<std::intptr_t>(lParam));
    } catch (...) {
        // Nothing may unwind into the system's frames. Whether the callback had passed the
        // notification on is unknown, so it is not passed again.
        return 0;
    }
}

template <std::size_t Index>
LRESULT CALLBACK SlotProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    return CallSlot(Index, code, wParam, lParam);
}

template <std::size_t... Index>
constexpr std::array<HOOKPROC, sizeof...(Index)> MakeSlotProcs(std::index_sequence<Index...>) {
    return {&SlotProc<Index>...};
}

constexpr std::array<HOOKPROC, kMaxShellHooks> kSlotProcs = MakeSlotProcs(std::make_index_sequence<kMaxShellHooks>{});

// Any address inside this module will do.
const char kModuleMarker = 0;

HINSTANCE OurModule() noexcept {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&kModuleMarker), &module)) {
        return nullptr;
    }
    return module;
}

// An installed hook: owns the hook handle and the slot.
class Win32ShellHook final : public platform::ShellHook {
public:
    Win32ShellHook() = default;
    ~Win32ShellHook() override {
        hook_.reset();  // unhooked first, so the slot is never called once freed
        if (slot_ != kNoSlot) {
            const std::lock_guard lock(SlotsMutex());
            Slots()[slot_] = {};
        }
    }

    // Takes a free slot for `proc`; false when all are taken.
    bool Reserve(ProcPtr proc) {
        const std::lock_guard lock(SlotsMutex());
        for (std::size_t i = 0; i < kMaxShellHooks; ++i) {
            if (!Slots()[i].proc) {
                Slots()[i].proc = std::move(proc);
                slot_ = i;
                return true;
            }
        }
        return false;
    }

    bool Install(HINSTANCE module) {
        hook_.reset(::SetWindowsHookExW(WH_SHELL, kSlotProcs[slot_], module, ::GetCurrentThreadId()));
        if (!hook_) return false;
        const std::lock_guard lock(SlotsMutex());
        Slots()[slot_].hook = hook_.get();
        return true;
    }

    std::intptr_t CallNextHook(int code, std::uintptr_t wParam, std::intptr_t lParam) override {
        return ::CallNextHookEx(hook_.get(), code, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }

private:
    std::size_t slot_ = kNoSlot;
    UniqueHhook hook_;
};

class Win32Keyboard final : public platform::Keyboard {
public:
    LayoutHandle ActivateKeyboardLayout(LayoutHandle layout, std::uint32_t flags) override {
        // As a handle: sign-extended from its 32 bits.
        const HKL hkl = reinterpret_cast<HKL>(platform::LayoutHandleToLParam(layout));
        return ToLayoutHandle(::ActivateKeyboardLayout(hkl, flags));
    }

    LayoutHandle GetKeyboardLayout() override { return ToLayoutHandle(::GetKeyboardLayout(0)); }

    std::uint16_t GetAsyncKeyState(int virtualKey) override { return static_cast<std::uint16_t>(::GetAsyncKeyState(virtualKey)); }

    std::unique_ptr<platform::ShellHook> SetThreadShellHook(platform::ShellHookProc proc, std::uintptr_t moduleInstance) override {
        if (!proc) return nullptr;
        auto hook = std::make_unique<Win32ShellHook>();
        if (!hook->Reserve(std::make_shared<const platform::ShellHookProc>(std::move(proc)))) return nullptr;
        const HINSTANCE module = moduleInstance != 0 ? reinterpret_cast<HINSTANCE>(moduleInstance) : OurModule();
        if (!hook->Install(module)) return nullptr;
        return hook;
    }

private:
    static LayoutHandle ToLayoutHandle(HKL hkl) { return static_cast<LayoutHandle>(reinterpret_cast<std::uintptr_t>(hkl)); }
};

}  // namespace

platform::Keyboard& SystemKeyboard() {
    static Win32Keyboard keyboard;
    return keyboard;
}

}  // namespace lumo::win32
