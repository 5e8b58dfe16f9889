#pragma once
// The language hook of one editor unit (line editor, multiline editor, find-and-replace editor):
// a WH_SHELL hook on the UI thread that tells the unit when the thread's keyboard language
// changed, whether by the user's switch or by the editor's own activation.
//
// Each unit keeps one LanguageHook in its unit state and gives it a notification handler that
// reaches the open window through the unit's instance variable:
//
//     langHook.SetNotificationHandler([&module](platform::LanguageId lang) {
//         if (module.frmLtedit) module.frmLtedit->LanguageChanged(lang);
//     });
//     langHook.InstallLanguageHook(windowInstance);   // FormCreate
//     langHook.RemoveLanguageHook();                  // FormClose
//
// Everything runs on the UI thread; the handler may remove or reinstall the hook.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/keyboard.h"

namespace lumo::platform {

class LanguageHook {
public:
    // Called with the low word of the notification's layout handle: the new language.
    using NotificationHandler = std::function<void(LanguageId language)>;

    explicit LanguageHook(Keyboard& keyboard, NotificationHandler handler = {});
    ~LanguageHook();  // removes the hook
    LanguageHook(const LanguageHook&) = delete;
    LanguageHook& operator=(const LanguageHook&) = delete;

    void SetNotificationHandler(NotificationHandler handler) { handler_ = std::move(handler); }

    // Nothing when the hook is installed. Otherwise installs a shell hook for the calling thread
    // with LanguageHookProc as its procedure. `windowInstance` is the application window's
    // instance handle (GWLP_HINSTANCE); 0 gives our own module. When the system refuses, the
    // unit stays without a hook and the next call tries again.
    void InstallLanguageHook(std::uintptr_t windowInstance = 0);
    // Removes the hook when one is installed; the unit is then without a hook.
    void RemoveLanguageHook();
    // The hook procedure: passes the notification on to the next hook first and keeps that
    // result; on HSHELL_LANGUAGE calls the handler with the low word of lParam; returns the kept
    // result. An exception from the handler ends there: the kept result is returned.
    std::intptr_t LanguageHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam);

    // The unit's langHook is set.
    bool installed() const { return langHook_ != nullptr; }

private:
    Keyboard& keyboard_;
    NotificationHandler handler_;
    std::unique_ptr<ShellHook> langHook_;  // last: removed before the handler goes
};

}  // namespace lumo::platform
