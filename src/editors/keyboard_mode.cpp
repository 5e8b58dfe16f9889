/*
 * Drives one editor window's keyboard layout and language indicator from its window events, the
 * language hook's notifications, the delay timer and key presses, taking every choice that differs
 * between editors from the KeyboardPolicy. The target language lives in the shared KeyboardUnit,
 * so all modes over one unit read and write the same curLang and hook. An accepted notification
 * sets the busy mark and enables the delay; DelayElapsed resolves the target, applies it and stops
 * the timer. ApplyLanguage wraps its own layout switch in the busy mark so the notification that
 * switch causes is ignored.
 */
#include "editors/keyboard_mode.h"

#include <stdexcept>
#include <utility>

namespace lumo::editors {
namespace {

using platform::kLangEnglish;
using platform::kLangHebrew;
using platform::LanguageId;

bool IsEnglishOrHebrew(LanguageId language) { return language == kLangEnglish || language == kLangHebrew; }

}  // namespace

LanguageIndicator PictureIndicator(forms::ToolButton& button) {
    // The lambdas hold the button by reference, so it must outlive the indicator; any language
    // other than Hebrew shows the English picture.
    return {[&button](LanguageId language) {
                button.SetImageIndex(language == kLangHebrew ? forms::picture::Hebrew : forms::picture::English);
            },
            [&button] { return button.ImageIndex() == forms::picture::Hebrew; }};
}

LanguageIndicator PressedButtonIndicator(forms::ToolButton& hebrew, forms::ToolButton& english) {
    // Exactly one button ends up pressed after each show, English for every language that is not
    // Hebrew.
    return {[&hebrew, &english](LanguageId language) {
                hebrew.SetDown(language == kLangHebrew);
                english.SetDown(language != kLangHebrew);
            },
            [&hebrew] { return hebrew.Down(); }};
}

KeyboardMode::KeyboardMode(KeyboardUnit& unit, KeyboardPolicy policy) : unit_(unit), policy_(std::move(policy)) {
    // These members are later used without a check, so an empty function or null pointer is
    // rejected here with std::invalid_argument; only altShiftMark may be null.
    if (!policy_.indicator.show || !policy_.indicator.showsHebrew || policy_.busyMark == nullptr || policy_.delay == nullptr) {
        throw std::invalid_argument("KeyboardMode: the policy needs an indicator, a busy mark and a delay timer");
    }
}

void KeyboardMode::WindowEventHappened(WindowEvent event) {
    std::optional<LanguageId> language;
    switch (event) {
        case WindowEvent::Creation: language = policy_.onCreation; break;
        case WindowEvent::Showing: language = policy_.onShowing; break;
        case WindowEvent::Activation: language = policy_.onActivation; break;
        case WindowEvent::Closing: language = policy_.onClosing; break;
        case WindowEvent::Destruction: break;
    }
    // The switch happens before the hook is touched; when one event is both the install and the
    // remove event, the hook is installed and at once removed.
    if (language) SwitchTo(*language);
    if (event == policy_.hookInstalledOn) unit_.langHook.InstallLanguageHook();
    // The hook reaches the window through the unit's instance variable: it must not outlive it.
    if (event == policy_.hookRemovedOn || event == WindowEvent::Destruction) unit_.langHook.RemoveLanguageHook();
}

void KeyboardMode::SwitchTo(LanguageId language) {
    unit_.curLang = language;
    ApplyLanguage();
}

void KeyboardMode::Activate(LanguageId language) {
    if (language == kLangHebrew) {
        // Only the layout changes here; the indicator and curLang are left to the caller or to the
        // notification that follows.
        platform::ActivateHebrewLayout(unit_.keyboard);
    } else {
        platform::ActivateEnglishLayout(unit_.keyboard);
    }
}

void KeyboardMode::ApplyLanguage() {
    bool& busy = *policy_.busyMark;
    // Set before showing and activating, so the notification caused by Activate finds the mark set
    // and returns; it is cleared afterwards even when the target is a third language and nothing
    // was done.
    busy = true;
    if (IsEnglishOrHebrew(unit_.curLang)) {
        policy_.indicator.show(unit_.curLang);
        Activate(unit_.curLang);
    }
    busy = false;
}

void KeyboardMode::LanguageChanged(LanguageId language) {
    bool& busy = *policy_.busyMark;
    // A notification arriving while busy, including one caused by this window's own activation, is
    // dropped without enabling the delay.
    if (busy) return;
    busy = true;
    if (IsEnglishOrHebrew(language)) {
        // The layout is activated again when the delay has passed; the mark stays set till then.
        unit_.curLang = language;
        if (policy_.showAtOnce) policy_.indicator.show(language);
    } else if (policy_.thirdLanguage == ThirdLanguage::HebrewAtOnce) {
        unit_.curLang = kLangHebrew;
        ApplyLanguage();
    } else {
        unit_.curLang = language;  // decided when the delay has passed
    }
    // Every accepted notification enables the delay; applying the target is left to DelayElapsed.
    policy_.delay->SetEnabled(true);
}

void KeyboardMode::DelayElapsed() {
    // Example: a third language arrives while the pressed buttons show Hebrew, so the target
    // becomes English; with HebrewAtOnce the target is already Hebrew and this step is skipped.
    if (!IsEnglishOrHebrew(unit_.curLang) && policy_.thirdLanguage == ThirdLanguage::OppositeAfterTheDelay) {
        unit_.curLang = policy_.indicator.showsHebrew() ? kLangEnglish : kLangHebrew;
    }
    ApplyLanguage();
    // Disabling the timer after applying means each enabling leads to one application of the
    // target.
    policy_.delay->SetEnabled(false);
}

void KeyboardMode::ShowAndActivate(LanguageId language) {
    // No busy mark is set, so the notification from this activation is acted on and it sets
    // curLang.
    policy_.indicator.show(language);
    Activate(language);
}

// The choice follows what the indicator shows, not curLang, which may still hold a third language.
void KeyboardMode::Toggle() { ShowAndActivate(policy_.indicator.showsHebrew() ? kLangEnglish : kLangHebrew); }

void KeyboardMode::KeyDown() {
    if (policy_.altShiftMark == nullptr) return;
    platform::Keyboard& kb = unit_.keyboard;
    // Any state bit counts, not only "down now".
    bool& isLangChange = *policy_.altShiftMark;
    // Recomputed at every key down, so a later key pressed without Alt and Shift both down clears
    // the mark before the release.
    isLangChange = kb.GetAsyncKeyState(platform::kVkShift) != 0 && kb.GetAsyncKeyState(platform::kVkMenu) != 0;
    if (isLangChange) {
        // Read once more: clears the "pressed since the last query" bits.
        (void)kb.GetAsyncKeyState(platform::kVkShift);
        (void)kb.GetAsyncKeyState(platform::kVkMenu);
    }
}

void KeyboardMode::KeyUp() {
    // Only a release after an Alt+Shift key down switches, and the mark is cleared first so one
    // press toggles once.
    if (policy_.altShiftMark == nullptr || !*policy_.altShiftMark) return;
    *policy_.altShiftMark = false;
    // The target and the indicator follow through the notification.
    Activate(unit_.curLang == kLangHebrew ? kLangEnglish : kLangHebrew);
}

KeyboardPolicy PressedButtonsPolicy(forms::ToolButton& hebrew, forms::ToolButton& english, KeyboardUnit& unit, forms::Timer& delay) {
    // altShiftMark is null, so KeyDown and KeyUp do nothing; the busy mark points into `unit`,
    // which must outlive the mode.
    return KeyboardPolicy{.indicator = PressedButtonIndicator(hebrew, english),
                          .busyMark = &unit.busy,
                          .delay = &delay,
                          .showAtOnce = false,
                          .thirdLanguage = ThirdLanguage::OppositeAfterTheDelay,
                          .onCreation = std::nullopt,
                          .onShowing = std::nullopt,
                          .onActivation = platform::kLangHebrew,
                          .onClosing = platform::kLangEnglish,
                          .hookInstalledOn = WindowEvent::Creation,
                          .hookRemovedOn = WindowEvent::Destruction,
                          .altShiftMark = nullptr};
}

}  // namespace lumo::editors
