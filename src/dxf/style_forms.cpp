#include "dxf/style_forms.h"

#include "codec/cp1255.h"
#include "dxf/mtext_runs.h"

namespace lumo::dxf {

StyleContext DrawingStyleContext(const TfrmFonts& fonts, std::u16string_view fontFile, int generationFlag) {
    return fonts.StyleFor(fontFile, generationFlag, KeptFont::LookupName);
}

bool FormIsKnown(const StyleContext& style) { return style.source != FontTypeSource::Default; }

bool IsLegacyHebrewForm(fntType type) { return type != fntType::TrueType; }

bool HoldsHebrew(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c >= 0x0591 && c <= 0x05F4) return true;
    }
    return false;
}

bool FormHoldsAll(fntType form, std::u16string_view stored) {
    if (form == fntType::WindowsHeb || form == fntType::TrueType) return true;
    for (const char16_t c : stored) {
        if (!HasByte(c)) return false;
    }
    return true;
}

std::u16string TextConversions::Logical(const StyleContext& style, std::u16string_view stored, bool multiline) {
    fonts_.Restore(style);
    if (!multiline) return fonts_.AcadToEditWin(stored);
    return MapTextRuns(stored, [&](std::u16string_view run) { return fonts_.AcadToEditWin(run); });
}

std::u16string TextConversions::Stored(const StyleContext& style, std::u16string_view logical, bool multiline) {
    fonts_.Restore(style);
    if (!multiline) return fonts_.EditToacadWin(logical);
    return MapTextRuns(logical, [&](std::u16string_view run) { return fonts_.EditToacadWin(run); });
}

}  // namespace lumo::dxf
