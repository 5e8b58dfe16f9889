#pragma once
// The current-style context: what every conversion of one text needs to know about the text's
// style. It is made by one routine (TfrmFonts::StyleFor) from what the host says of the style, so
// the commands and editors that convert texts never set its parts by hand, in an order of their
// own, and can keep a text's context beside it (find and replace keeps one per gathered text).

#include <cstdint>
#include <string>

#include "codec/font_type.h"

namespace lumo {

// Where a context's type came from: a rule on the font's name (a TrueType file, a "ZOVRIN"
// font, a font string with no file name), the font definition file, or neither, in which case
// the type is the default DosHebrew and the text may well be in another form.
enum class FontTypeSource : std::uint8_t { NameRule, Definition, Default };

struct StyleContext {
    fntType type = fntType::DosHebrew;
    bool backward = false;  // the style writes its text backwards
    // The font string the symbol maps and the font definition file go by.
    std::u16string font;
    FontTypeSource source = FontTypeSource::Default;

    friend bool operator==(const StyleContext&, const StyleContext&) = default;
};

// Which font string a context keeps. The lookup keeps the font's name as the definition file
// keys it (upper-cased, no extension), which is what the line editor records a changed type
// under. The attribute and multiline editors keep the string as the host gave it, folder and
// extension included: their symbol-font test then sees the whole string.
enum class KeptFont : std::uint8_t { LookupName, AsGiven };

// True when a style's text generation flag says its text is written backwards: its bit of
// value 2, whatever else is set.
bool IsBackward(std::int32_t generationFlag);

}  // namespace lumo
