#pragma once
// An editor's first guess at the type of a style whose font nothing types: neither the font
// definition file lists it nor a rule on its name gives a type, so the holder has the default
// and the texts may well read as gibberish. When the texts at hand read confidently in another
// type, the editor starts in that type and says so; the type is recorded for the font only
// when the user closes the editor with OK.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/font_type.h"

namespace lumo {
class TfrmFonts;
}

namespace lumo::editors {

// Makes the guessed type the holder's current one and returns it, when the current style's
// type is the default one and `texts` (stored in that style) read confidently in another;
// otherwise leaves the holder as it is and returns nullopt.
std::optional<fntType> StartInGuessedType(TfrmFonts& fonts, std::span<const std::u16string> texts);

// A window caption with the words that say its type is a guess.
std::u16string CaptionWithTypeGuessed(std::u16string_view caption);

}  // namespace lumo::editors
