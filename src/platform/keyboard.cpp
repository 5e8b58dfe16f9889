#include "platform/keyboard.h"

namespace lumo::platform {

// The language identifier alone, without a layout part: the system picks a loaded layout of
// that language.
void ActivateHebrewLayout(Keyboard& keyboard) { static_cast<void>(keyboard.ActivateKeyboardLayout(kLangHebrew, kKlfReorder)); }

void ActivateEnglishLayout(Keyboard& keyboard) { static_cast<void>(keyboard.ActivateKeyboardLayout(kLangEnglish, kKlfReorder)); }

// The high word, not the language: a Hebrew layout other than the standard one (its device
// identifier is not 0x040D) counts as "another language".
std::uint16_t CurrentLayoutLanguage(Keyboard& keyboard) {
    switch (DeviceOf(keyboard.GetKeyboardLayout())) {
        case kLangEnglish: return 0;
        case kLangHebrew: return 1;
        default: return 3;
    }
}

}  // namespace lumo::platform
