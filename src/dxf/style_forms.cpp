#include "dxf/style_forms.h"

#include "codec/cp1255.h"
#include "dxf/mtext_runs.h"
#include "fonts/font_file_name.h"

namespace lumo::dxf {

DrawingStyleContext StyleContextOf(TfrmFonts& fonts, std::u16string_view fontFile, int generationFlag) {
    TfrmFonts& holder = fonts;
    const fntType savedType = holder.cStType;
    const std::u16string savedFont = holder.cStFont;
    holder.SetFntType(fontFile);
    DrawingStyleContext c;
    c.type = holder.cStType;
    c.font = holder.cStFont;
    c.backward = generationFlag == 2;
    holder.cStType = savedType;
    holder.cStFont = savedFont;
    // Known: the font string has no file name, or a rule on the name decided, or a row of the
    // font list gives the type.
    const std::u16string key = c.font.substr(FontFileNameStart(c.font));
    const bool ttf = c.type == fntType::TrueType;
    const bool zovrin = c.font.starts_with(u"ZOVRIN");
    const std::size_t row = fonts.fontmaps.Find(key);
    c.known = ttf || zovrin || (row != FontMaps::npos && FontTypeFromKey(Narrow(fonts.fontmaps.rows()[row].type)));
    return c;
}

bool IsLegacyHebrewForm(fntType type) { return type != fntType::TrueType; }

bool HoldsHebrew(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c >= 0x0591 && c <= 0x05F4) return true;
    }
    return false;
}

bool ConversionsHoldAll(std::u16string_view stored) {
    for (const char16_t c : stored) {
        if (!HasByte(c)) return false;
    }
    return true;
}

void TextConversions::Use(const DrawingStyleContext& style) {
    fonts_.cStType = style.type;
    fonts_.cStBack = style.backward;
    fonts_.cStFont = style.font;
}

std::u16string TextConversions::Logical(const DrawingStyleContext& style, std::u16string_view stored, bool multiline) {
    Use(style);
    if (!multiline) return fonts_.AcadToEditWin(stored);
    return MapTextRuns(stored, [&](std::u16string_view run) { return fonts_.AcadToEditWin(run); });
}

std::u16string TextConversions::Stored(const DrawingStyleContext& style, std::u16string_view logical, bool multiline) {
    Use(style);
    if (!multiline) return fonts_.EditToacadWin(logical);
    return MapTextRuns(logical, [&](std::u16string_view run) { return fonts_.EditToacadWin(run); });
}

}  // namespace lumo::dxf
