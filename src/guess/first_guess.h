#pragma once
// The type an editor starts in for a style whose font neither the definition file lists nor
// a name rule types: the guess from the texts at hand, when it is confident. The style's
// direction is known, so only the five forms of it are tried.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/font_type.h"
#include "fonts/style_context.h"

namespace lumo {
class TfrmFonts;
}

namespace lumo::guess {

// The best answer's share of the belief at or above which an editor follows the guess.
inline constexpr double kConfidentShare = 0.9;

// What an editor window says when it shows a guessed type.
inline constexpr std::u16string_view kTypeGuessed = u"type guessed";

// The type to read `texts` (stored in `style`) with, guessed among the five forms of the
// style's direction; nullopt when the style's type came from a name rule or the definition
// file, when the guess is not confident, when no reading holds Hebrew, when the best answer is
// several types at once, or when it is the style's type already.
std::optional<fntType> ConfidentFontType(TfrmFonts& fonts, const StyleContext& style, std::span<const std::u16string> texts);

}  // namespace lumo::guess
