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

// True when every character of a stored string reaches the conversions whole: they work on its
// Windows-1255 bytes, so a character that code page lacks would come out as '?'.
bool ConversionsHoldAll(std::u16string_view stored);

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
