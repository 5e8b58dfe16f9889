#pragma once
// What a drawing holds: its text styles with the form of each, and every text with its
// stored string and what it says in logical order.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/drawing_styles.h"

namespace lumo::dxf {

struct ScannedText {
    std::string_view kind;  // TEXT, MTEXT, ATTRIB, ATTDEF
    std::u16string handle;
    std::u16string layer;
    std::u16string style;
    std::string where;       // "model", "paper", "block NAME"
    std::u16string stored;   // as the CAD program reads the string
    std::u16string logical;  // decoded in the style's form, logical order
    bool exact = true;       // false: the string holds what lumo cannot read exactly
    bool hebrew = false;     // the decoded text holds Hebrew
    std::size_t line = 0;    // the line of the entity's first group
};

struct StyleCount {
    std::size_t texts = 0;
    std::size_t hebrew = 0;
    // For a style of unknown form whose texts read as Hebrew in some form: the form guessed
    // from its texts ("DosEnglish", "Windows backward", forms the texts cannot tell apart joined
    // by " or "), and the guess's confidence, 0..1.
    std::string guess;
    double confidence = 0;
};

struct ScanSummary {
    std::string version;   // $ACADVER
    std::string encoding;  // "UTF-8" or the code page
    std::vector<DrawingStyle> styles;
    std::vector<StyleCount> counts;  // beside styles
    std::size_t texts = 0;
    std::size_t hebrew = 0;
};

// Reads the whole drawing, calling `onText` for every text in the order of the file.
// Throws DxfError for a file that is not ASCII DXF or is malformed.
ScanSummary ScanDrawing(std::istream& in, TfrmFonts& fonts, const std::function<void(const ScannedText&)>& onText);

}  // namespace lumo::dxf
