#pragma once
// A drawing's text styles by name (the CAD program matches style names without regard to
// case), each with its context for the conversions.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/drawing_walk.h"
#include "dxf/style_forms.h"
#include "dxf/text_encoding.h"

namespace lumo::dxf {

struct DrawingStyle {
    std::u16string name;
    std::u16string fontFile;
    int generation = 0;
    StyleContext context;
    bool defined = false;  // the file has a STYLE record of that name
};

class DrawingStyles {
public:
    // The style of a STYLE record of the file.
    DrawingStyle& Define(const StyleRecord& record, const TextEncoding& encoding, const TfrmFonts& fonts);
    // The style a text names; one the file does not define is added, with no font and no form.
    DrawingStyle& Named(std::string_view storedName, const TextEncoding& encoding);
    // In the order the file defines or first names them.
    const std::vector<DrawingStyle>& all() const noexcept { return styles_; }
    std::size_t IndexOf(const DrawingStyle& style) const { return static_cast<std::size_t>(&style - styles_.data()); }

private:
    DrawingStyle& Slot(std::u16string name);

    std::vector<DrawingStyle> styles_;
    std::unordered_map<std::u16string, std::size_t> byName_;
};

}  // namespace lumo::dxf
