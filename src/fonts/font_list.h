#pragma once
// The in-memory font list of the definition file and the symbol font records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo {

// The eight numbers of a symbol font, "b1" first.
struct tsymb {
    std::array<std::uint16_t, 8> b{};
};
using psymb = std::unique_ptr<tsymb>;

// An entry of `fontsyms`: a symbol font name owning its record.
struct SymbolFont {
    std::u16string name;
    psymb symb;
};

// A row of the font list: font name and type key string, both as the file holds them.
struct FontRow {
    std::u16string name;
    std::u16string type;
};

// `fontmaps`: the rows in list order (row 1 is rows()[0]). A list without fonts holds one
// blank row. Rows change only through this class, so the name index always agrees with them.
class FontMaps {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    FontMaps();

    const std::vector<FontRow>& rows() const noexcept { return rows_; }
    // True when the list holds only its blank row.
    bool HoldsNoFonts() const noexcept;

    // Index of the first row whose name equals `name` (ASCII letters compared without regard
    // to case), or npos.
    std::size_t Find(std::u16string_view name) const;

    void SetType(std::size_t index, std::u16string type);
    // A new row after the last one; in a list without fonts it takes the blank row's place.
    void Add(std::u16string name, std::u16string type);

private:
    std::vector<FontRow> rows_;
    // Upper-cased name -> index of the first row of that name. Rows are never removed and a
    // name changes only when the blank row is filled, so the first row of a name stays first.
    std::unordered_map<std::u16string, std::size_t> firstRow_;
};

}  // namespace lumo
