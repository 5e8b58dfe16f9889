// Arbitrary bytes as the font definition file HebFonts.txt: loaded, looked up, and one font's
// type recorded with changefnt. The file lives in a store in memory (no disk is touched). What
// changefnt writes must read back to the same answers: the font it recorded has the new type,
// every other font keeps its own, and the symbol fonts are left as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "storage/file_store.h"
#include "storage/ini_file.h"
#include "fuzz_check.h"

namespace {

using lumo::fntType;
using lumo::TfrmFonts;

class MemoryFiles final : public lumo::storage::FileStore {
public:
    lumo::storage::FileContents Read(const std::filesystem::path& file) const override {
        const auto it = files_.find(file);
        if (it == files_.end()) return {};
        return {lumo::storage::FileContents::State::Read, it->second};
    }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override { files_[file] = std::string(bytes); }

private:
    std::map<std::filesystem::path, std::string> files_;
};

const std::filesystem::path kFolder = "/lumo-fuzz-data";

// The type a text style using that font gets.
fntType TypeOf(TfrmFonts& fonts, std::u16string_view fontFile) {
    fonts.SetFntType(fontFile);
    return fonts.cStType;
}

// A font name that reaches the lookup unchanged as the file name of a font file string: no
// folder or extension separator in it, no blank at either end, and one the file can hold as
// a key (no '=', not starting with '[' or ';').
bool PlainName(std::u16string_view name) {
    if (name.empty() || name.find_first_of(u"\\:.=") != std::u16string_view::npos) return false;
    if (name.front() == u'[' || name.front() == u';') return false;
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x1A; };
    return !blank(name.front()) && !blank(name.back()) && name.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// The font file string of a style using `name`: in a folder, with an extension, so neither the
// "ZOVRIN" prefix rule nor the TrueType extension applies.
std::u16string StyleFont(std::u16string_view name) { return u"C:\\Fonts\\" + std::u16string(name) + u".shx"; }

// The answer the file gives for a plain name, read straight from the INI text: the type its
// value names, DosHebrew when the value is no type key or the name is missing.
fntType Expected(const lumo::storage::IniDocument& file, std::u16string_view name) {
    const auto value = file.Value("Fonts", lumo::Narrow(name));
    return value ? lumo::FontTypeFromKey(*value).value_or(fntType::DosHebrew) : fntType::DosHebrew;
}

std::uint32_t Hash(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    files.Replace(kFolder / "HebFonts.txt", bytes);
    TfrmFonts fonts(kFolder, files);

    // The list: sorted ignoring ASCII case, no name twice, one row per name (or the blank row).
    for (std::size_t i = 1; i < fonts.fontlist.size(); ++i) {
        FUZZ_CHECK(lumo::Narrow(lumo::AsciiUpper<char16_t>(fonts.fontlist[i - 1])) <
                   lumo::Narrow(lumo::AsciiUpper<char16_t>(fonts.fontlist[i])));
    }
    FUZZ_CHECK(fonts.fontmaps.rows().size() == std::max<std::size_t>(fonts.fontlist.size(), 1));

    // Each plain name is found with the type its value names.
    const lumo::storage::IniDocument file(bytes);
    for (const auto& name : fonts.fontlist) {
        if (PlainName(name)) FUZZ_CHECK(TypeOf(fonts, StyleFont(name)) == Expected(file, name));
    }

    // changefnt on a font of the list or a new one, picked by the input.
    const std::uint32_t h = Hash(bytes);
    const auto ft = static_cast<fntType>(h % lumo::kFontTypeCount);
    std::u16string name;
    if (!fonts.fontlist.empty() && (h & 0x100) != 0) {
        name = fonts.fontlist[(h >> 9) % fonts.fontlist.size()];
        if ((h & 0x200) != 0) name = lumo::AsciiUpper<char16_t>(name);
    } else {
        // A new name from the input's own bytes, else a usual one.
        const std::size_t from = (h >> 12) % (bytes.size() + 1);
        name = lumo::Widen(std::string_view(bytes).substr(from, 1 + (h >> 20) % 12));
        if (!PlainName(name)) name = u"HEBNEW";
    }
    if (!PlainName(name)) return 0;

    std::vector<std::pair<std::u16string, fntType>> before;
    for (const auto& n : fonts.fontlist) {
        if (PlainName(n)) before.emplace_back(n, TypeOf(fonts, StyleFont(n)));
    }
    fonts.changefnt(StyleFont(name), ft);
    FUZZ_CHECK(TypeOf(fonts, StyleFont(name)) == ft);

    // The file as written reads back to the same answers.
    TfrmFonts again(kFolder, files);
    FUZZ_CHECK(TypeOf(again, StyleFont(name)) == ft);
    for (const auto& [n, t] : before) {
        if (lumo::AsciiUpper<char16_t>(n) != lumo::AsciiUpper<char16_t>(name)) FUZZ_CHECK(TypeOf(again, StyleFont(n)) == t);
    }
    // Every row of the list is in the file as it was in memory.
    std::size_t named = 0;
    for (const auto& row : fonts.fontmaps.rows()) {
        if (row.name.empty()) continue;
        ++named;
        const auto at = again.fontmaps.Find(row.name);
        FUZZ_CHECK(at != lumo::FontMaps::npos && again.fontmaps.rows()[at].type == row.type);
    }
    FUZZ_CHECK(again.fontlist.size() == named);

    // The symbol fonts are untouched, unless one of them keeps its record in the "Fonts" section.
    bool recordInFonts = false;
    for (const auto& s : fonts.fontsyms) recordInFonts = recordInFonts || lumo::AsciiEqualNoCase<char16_t>(s.name, u"Fonts");
    if (!recordInFonts) {
        FUZZ_CHECK(again.fontsyms.size() == fonts.fontsyms.size());
        for (std::size_t i = 0; i < fonts.fontsyms.size(); ++i) {
            FUZZ_CHECK(again.fontsyms[i].name == fonts.fontsyms[i].name);
            FUZZ_CHECK(again.fontsyms[i].symb->b == fonts.fontsyms[i].symb->b);
        }
    }
    return 0;
}
