#include "simhost/drawing_print.h"

#include <string>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "simhost/json_util.h"

namespace lumo::simhost {

namespace {

// The string as a plain program shows the stored characters: control characters (which the
// DOS letters become in Windows-1255) as a middle dot, so the terminal stays sane.
std::string AsIs(std::u16string_view s) {
    std::u16string shown(s);
    for (auto& c : shown) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = u'\u00B7';
    }
    return Utf16ToUtf8(shown);
}

void PrintText(const Drawing& drawing, const Entity& e, TfrmFonts& fonts, std::ostream& out) {
    out << Utf16ToUtf8(FormatHandle(e.handle)) << "  " << Utf16ToUtf8(KindName(e.kind));
    if (!e.label.empty()) out << " " << e.label;
    if (e.kind == EntityKind::Attribute) out << " (tag " << Utf16ToUtf8(e.tag) << ")";
    out << "  style " << Utf16ToUtf8(e.styleName);
    const TextStyle* style = nullptr;
    for (const auto& s : drawing.styles) {
        if (EqualsIgnoringCase(s.name, e.styleName)) style = &s;
    }
    if (style == nullptr) {
        out << " (no such style)\n";
        return;
    }
    // As the line editor sets the context when it takes a text over.
    fonts.UseStyle(style->fontFile, style->generationFlag, KeptFont::LookupName);
    out << ", font " << Utf16ToUtf8(style->fontFile) << ": " << FontTypeTitle(fonts.cStType) << (fonts.cStBack ? ", backward" : "")
        << "\n";
    out << "      stored   " << (e.textString.empty() ? "(empty)" : HexOf(Narrow(e.textString))) << "\n";
    if (e.textString.empty()) return;
    out << "      as is    " << AsIs(e.textString) << "\n";
    if (e.kind != EntityKind::MText) {
        out << "      decoded  " << Utf16ToUtf8(fonts.AcadToEditWin(e.textString)) << "\n";
        return;
    }
    // A paragraph a line, as the multiline editor shows them (a final "\P" ends the last one).
    auto paragraphs = SplitParagraphs(e.textString);
    if (paragraphs.size() > 1 && paragraphs.back().empty()) paragraphs.pop_back();
    const char* label = "      decoded  ";
    for (const auto& paragraph : paragraphs) {
        out << label << Utf16ToUtf8(fonts.AcadToEditWin(paragraph)) << "\n";
        label = "               ";
    }
}

}  // namespace

void PrintDrawing(const Drawing& drawing, TfrmFonts& fonts, std::ostream& out) {
    for (const auto& e : drawing.entities) {
        if (e.kind == EntityKind::Text || e.kind == EntityKind::MText) PrintText(drawing, e, fonts, out);
        for (const auto& a : e.attributes) PrintText(drawing, a, fonts, out);
    }
}

}  // namespace lumo::simhost
