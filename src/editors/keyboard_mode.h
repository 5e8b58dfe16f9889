#pragma once
// The keyboard mode the editors share: which keyboard layout is active while an editor is open,
// which language its indicator shows, and how it follows the switches the user makes with the
// system's own means (reported by the unit's language hook).
//
// Every editor unit that watches layout changes keeps one KeyboardUnit (its own hook, language
// target and busy flag) for as long as the module lives; every editor window of that unit has
// one KeyboardMode over it, configured by a KeyboardPolicy that says what differs between the
// editors:
//
//   * the indicator: a tool button's picture (line editor), or a pair of pressed buttons;
//   * the busy mark: a field of the window (the line editor's `langd`) or the unit's flag;
//   * the delay timer (100 ms, off at start): `tmr3`, `Timer2`;
//   * a notification of English or Hebrew: shown at once and activated again after the delay
//     (line editor), or shown and activated after the delay;
//   * a notification of any other language: Hebrew at once (line editor), or after the delay
//     English when the indicator shows Hebrew and Hebrew otherwise;
//   * the window events that switch the language, and those that install and remove the hook;
//   * Alt+Shift toggling at key release (line editor only).
//
// The editor forwards its window events and handlers to the mode and keeps its own names for
// them (ApplyLanguage, LanguageChanged, tmr3Timer ...). Everything runs on the UI thread.

#include <functional>
#include <optional>

#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "platform/keyboard.h"
#include "platform/language_hook.h"

namespace lumo::editors {

// The unit-level keyboard state of an editor unit. The module makes it with the unit's first
// editor and keeps it; its hook's notifications reach the window held in the unit's instance
// variable (see server/editor_session.h).
struct KeyboardUnit {
    explicit KeyboardUnit(platform::Keyboard& kb) : keyboard(kb), langHook(kb) {}
    KeyboardUnit(const KeyboardUnit&) = delete;
    KeyboardUnit& operator=(const KeyboardUnit&) = delete;

    platform::Keyboard& keyboard;
    platform::LanguageHook langHook;
    // The language target (the line editor's curLang): English or Hebrew, or, between a
    // notification and the delay, whatever language the notification named.
    platform::LanguageId curLang = platform::kLangEnglish;
    // The busy mark of the editors whose mark is a unit flag rather than a window field.
    bool busy = false;
};

// The control that shows the language: `show` puts English or Hebrew on it, `showsHebrew` reads
// it back.
struct LanguageIndicator {
    std::function<void(platform::LanguageId language)> show;
    std::function<bool()> showsHebrew;
};

// A tool button's picture: forms::picture::Hebrew or forms::picture::English. Any picture but
// Hebrew reads as English.
LanguageIndicator PictureIndicator(forms::ToolButton& button);
// Two buttons of which the one of the language is pressed (and the other released).
LanguageIndicator PressedButtonIndicator(forms::ToolButton& hebrew, forms::ToolButton& english);

// The window events the mode acts on.
enum class WindowEvent { Creation, Showing, Activation, Closing, Destruction };

// What a notification of a language other than English and Hebrew does.
enum class ThirdLanguage {
    HebrewAtOnce,           // Hebrew is activated at once (and again after the delay)
    OppositeAfterTheDelay,  // after the delay: English when the indicator shows Hebrew, else Hebrew
};

struct KeyboardPolicy {
    LanguageIndicator indicator;
    // Set while a layout change is being handled; notifications are ignored meanwhile.
    bool* busyMark = nullptr;
    // The delay after a notification: the language is (re)activated when it fires.
    forms::Timer* delay = nullptr;
    // A notification of English or Hebrew shows on the indicator at once; otherwise the indicator
    // follows only when the delay has passed.
    bool showAtOnce = true;
    ThirdLanguage thirdLanguage = ThirdLanguage::HebrewAtOnce;
    // The language each event switches to; none: the event switches nothing.
    std::optional<platform::LanguageId> onCreation, onShowing, onActivation, onClosing;
    // The events at which the unit's hook is installed and removed (destruction always removes).
    WindowEvent hookInstalledOn = WindowEvent::Creation;
    WindowEvent hookRemovedOn = WindowEvent::Closing;
    // Alt+Shift toggles the language at the key release: the mark of "Alt and Shift were both down
    // at the last key press" (the line editor's isLangChange); null: no Alt+Shift.
    bool* altShiftMark = nullptr;
};

// The multiline editor's policy (and the base of the find-and-replace editor's): `hebrew` and
// `english` pressed show the language, the unit's flag is the busy mark, `delay` the delay; a
// notification is followed only after the delay, a third language giving the opposite of what is
// shown; Hebrew at every activation, English on closing; the hook from creation to destruction.
KeyboardPolicy PressedButtonsPolicy(forms::ToolButton& hebrew, forms::ToolButton& english, KeyboardUnit& unit, forms::Timer& delay);

class KeyboardMode {
public:
    // `policy` must name an indicator, a busy mark and a delay timer, which outlive the mode.
    KeyboardMode(KeyboardUnit& unit, KeyboardPolicy policy);
    KeyboardMode(const KeyboardMode&) = delete;
    KeyboardMode& operator=(const KeyboardMode&) = delete;

    // The window event `event` happened: switches to its language (when the policy gives one),
    // then installs or removes the unit's hook as the policy says. Destruction always removes it.
    void WindowEventHappened(WindowEvent event);

    // Makes `language` the target and applies it (the OK and Cancel buttons' English).
    void SwitchTo(platform::LanguageId language);
    // Activates the target's layout and shows it, with the busy mark set meanwhile so that the
    // notification of this switch is not acted on. A target other than English and Hebrew changes
    // nothing.
    void ApplyLanguage();
    // The hook's notification: the thread's keyboard language is now `language`.
    void LanguageChanged(platform::LanguageId language);
    // The delay timer fired: resolves a third language, applies the target, stops the timer.
    void DelayElapsed();

    // Shows `language` and activates its layout, leaving the target to the notification that
    // follows (a language button).
    void ShowAndActivate(platform::LanguageId language);
    // The other language than the indicator shows (a toggle button).
    void Toggle();

    // Alt+Shift (when the policy has a mark for it): any key down notes whether Alt and Shift are
    // both down; the next key up switches away from the target's language.
    void KeyDown();
    void KeyUp();

    platform::LanguageId& curLang() { return unit_.curLang; }

private:
    void Activate(platform::LanguageId language);

    KeyboardUnit& unit_;
    KeyboardPolicy policy_;
};

}  // namespace lumo::editors
