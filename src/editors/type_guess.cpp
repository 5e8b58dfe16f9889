#include "editors/type_guess.h"

#include "fonts/TfrmFonts.h"
#include "guess/first_guess.h"

namespace lumo::editors {

std::optional<fntType> StartInGuessedType(TfrmFonts& fonts, std::span<const std::u16string> texts) {
    StyleContext style = fonts.Context();
    const std::optional<fntType> type = guess::ConfidentFontType(fonts, style, texts);
    if (!type) return std::nullopt;
    style.type = *type;
    fonts.Restore(style);
    return type;
}

std::u16string CaptionWithTypeGuessed(std::u16string_view caption) {
    return std::u16string(caption) + u"; " + std::u16string(guess::kTypeGuessed);
}

}  // namespace lumo::editors
