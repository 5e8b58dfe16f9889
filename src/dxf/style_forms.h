#pragma once
// What the add-in knows of a drawing's text styles, and the conversions of their texts: a
// style's form comes from the font definitions, as the add-in takes it for an open drawing;
// a text is decoded and encoded with the line family, as the line editor does (a multiline
// text run by run, its codes kept).

#include <string>
#include <string_view>

#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"
#include "fonts/style_context.h"

namespace lumo::dxf {

// A drawing style's context, as the line editor takes it (whose conversions these are).
StyleContext DrawingStyleContext(const TfrmFonts& fonts, std::u16string_view fontFile, int generationFlag);

// True when a rule on the font's name or the font definitions gave the style its form;
// otherwise the form is the add-in's default and may well be wrong.
bool FormIsKnown(const StyleContext& style);

// True for the forms only the right font shows: the DOS forms and Windows visual order.
bool IsLegacyHebrewForm(fntType type);

// True when `text` holds a Hebrew letter or point.
bool HoldsHebrew(std::u16string_view text);

// True when a stored string can be in its style's form. The conversions carry a character no
// byte of the form stands for as itself, and in the Windows and TrueType forms such a character
// (a diameter sign) is the drafter's own. The DOS forms are bytes of code page 862 or Latin keys,
// all of them in Windows-1255: a character Windows-1255 lacks there means the drawing's code
// page read a byte as something else (a lamed as an ANSI_1252 drawing's "Œ"), and converting the
// rest would lose that letter.
bool FormHoldsAll(fntType form, std::u16string_view stored);

// The conversions of one holder; each call makes the style's context the holder's current one.
class TextConversions {
public:
    explicit TextConversions(TfrmFonts& fonts) : fonts_(fonts) {}

    // A stored string in logical order (AcadToEditWin; a multiline text run by run).
    std::u16string Logical(const StyleContext& style, std::u16string_view stored, bool multiline);
    // Logical text in the style's stored form (EditToacadWin; a multiline text run by run).
    std::u16string Stored(const StyleContext& style, std::u16string_view logical, bool multiline);

private:
    TfrmFonts& fonts_;
};

}  // namespace lumo::dxf
