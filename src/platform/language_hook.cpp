#include "platform/language_hook.h"

#include <utility>

namespace lumo::platform {

LanguageHook::LanguageHook(Keyboard& keyboard, NotificationHandler handler) : keyboard_(keyboard), handler_(std::move(handler)) {}

LanguageHook::~LanguageHook() = default;

void LanguageHook::InstallLanguageHook(std::uintptr_t windowInstance) {
    if (langHook_) return;
    langHook_ = keyboard_.SetThreadShellHook(
        [this](int code, std::uintptr_t wParam, std::intptr_t lParam) { return LanguageHookProc(code, wParam, lParam); },
        windowInstance);
}

void LanguageHook::RemoveLanguageHook() { langHook_.reset(); }

std::intptr_t LanguageHook::LanguageHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam) {
    const std::intptr_t result = langHook_ ? langHook_->CallNextHook(code, wParam, lParam) : 0;
    if (code == kHshellLanguage && handler_) {
        // A copy: the handler may replace itself, or remove this hook, while it runs.
        const NotificationHandler handler = handler_;
        try {
            handler(static_cast<LanguageId>(static_cast<std::uintptr_t>(lParam) & 0xFFFFu));
        } catch (...) {
            // The system's hook chain is no place for an exception; the notification is lost.
        }
    }
    return result;
}

}  // namespace lumo::platform
