#include "dxf/drawing_styles.h"

#include "codec/ascii.h"

namespace lumo::dxf {

DrawingStyle& DrawingStyles::Slot(std::u16string name) {
    std::u16string key = AsciiUpper<char16_t>(name);
    const auto [it, added] = byName_.try_emplace(std::move(key), styles_.size());
    if (added) {
        styles_.emplace_back();
        styles_.back().name = std::move(name);
    }
    return styles_[it->second];
}

DrawingStyle& DrawingStyles::Define(const StyleRecord& record, const TextEncoding& encoding, const TfrmFonts& fonts) {
    DrawingStyle& s = Slot(encoding.Decode(record.name, false).text);
    s.fontFile = encoding.Decode(record.fontFile, false).text;
    s.generation = record.generation;
    s.context = DrawingStyleContext(fonts, s.fontFile, record.generation);
    s.defined = true;
    return s;
}

DrawingStyle& DrawingStyles::Named(std::string_view storedName, const TextEncoding& encoding) {
    return Slot(encoding.Decode(storedName, false).text);
}

}  // namespace lumo::dxf
