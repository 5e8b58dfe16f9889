#pragma once
// Rewrites the texts of chosen styles from their stored form to another one, copying every
// other byte of the drawing as it is: only the lines of a converted string change, and, for
// the TrueType form, the font lines of the styles converted. Streams: one record at a time.

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "fonts/TfrmFonts.h"

namespace lumo::dxf {

enum class ConvertTarget {
    TrueType,  // the add-in's TrueType form, the style's font changed to a TrueType font
    Logical,   // plain Unicode in logical order, for programs other than the CAD program
};

struct ConvertOptions {
    ConvertTarget target = ConvertTarget::TrueType;
    // With TrueType: the font file the converted styles get.
    std::u16string font = u"arial.ttf";
    // The styles to convert, by name; empty: every style whose form is a legacy Hebrew one.
    std::vector<std::u16string> styles;
};

struct ConvertSummary {
    std::vector<std::u16string> styles;  // the styles converted, in the file's order
    std::size_t texts = 0;               // texts whose string was rewritten
    // Texts of the chosen styles left as stored because no conversion can take them: with
    // TrueType every text of a style that holds one (the style keeps its font), else that text.
    std::size_t kept = 0;
    // "line N: ..." for each text kept (the first 100, then how many more), and styles not found.
    std::vector<std::string> notes;
    bool changed = false;                // the output differs from the input
};

// Reads a drawing from `in` and writes it, converted, to the stream `output` gives, which it
// asks for at the start of each pass. A pass is done again (`in` read anew from its start, so it
// must be seekable, and a new empty stream asked for) only when a style given the TrueType font
// turns out to hold a text no conversion can take. Throws DxfError for a file that is not ASCII
// DXF or is malformed, std::runtime_error for a style asked for whose form the font definitions
// do not give; the stream then holds part of a file and must be thrown away.
ConvertSummary ConvertDrawing(std::istream& in, const std::function<std::ostream&()>& output, TfrmFonts& fonts,
                              const ConvertOptions& options);

}  // namespace lumo::dxf
