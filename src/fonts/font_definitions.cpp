// The font list and the definition file "HebFonts.txt": loading (FormCreate), the font type
// lookup (SetFntType) and recording a font's type (changefnt).

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "fonts/font_file_name.h"

namespace lumo {

namespace {

constexpr std::string_view kFontsSection = "Fonts";
constexpr std::string_view kSymbolFontsSection = "SymbolFonts";
constexpr std::array<std::string_view, 8> kSymbolKeys{"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"};

// Where the extension (its full stop included) begins, or path.size() when there is none. Only
// the file name part can hold an extension: in "C:\my.fonts\hebdos" the full stop belongs to a
// folder, so that font has no extension and keeps its folder whole.
std::size_t ExtensionStart(std::u16string_view path) {
    const std::size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos || dot < FontFileNameStart(path) ? path.size() : dot;
}

// The font name the list is keyed by: the file name part without extension, upper-cased.
std::u16string FontKey(std::u16string_view path) {
    const std::size_t from = FontFileNameStart(path);
    return AsciiUpper<char16_t>(path.substr(from, ExtensionStart(path) - from));
}

bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiUpper(x)) < static_cast<unsigned char>(AsciiUpper(y));
    });
}

}  // namespace

// FormCreate.
TfrmFonts::TfrmFonts(std::filesystem::path dataFolder, storage::FileStore& files)
    : TfrmFonts(DefinitionFile{dataFolder / "HebFonts.txt"}, files) {}

TfrmFonts::TfrmFonts(DefinitionFile file, storage::FileStore& files) : Edit1(std::move(file.path)) {
    fontfile = storage::IniFile(Edit1, files);
    storage::FileContents::State state = storage::FileContents::State::Missing;
    const storage::IniDocument doc = fontfile.Read(&state);
    fontfileUnread_ = state == storage::FileContents::State::Unreadable;

    // The font names in case-blind alphabetical order: Windows-1255 byte order with a..z taken
    // as A..Z, which puts the Hebrew letters in their own order. The reader already kept only
    // the first of names that differ in case alone. Each row gets the value of its key.
    std::vector<storage::IniEntry> fonts = doc.Entries(kFontsSection);
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const storage::IniEntry& a, const storage::IniEntry& b) { return LessIgnoringAsciiCase(a.key, b.key); });
    fontlist.reserve(fonts.size());
    for (const auto& f : fonts) fontlist.push_back(Widen(f.key));
    for (std::size_t i = 0; i < fonts.size(); ++i) fontmaps.Add(fontlist[i], Widen(fonts[i].value));

    for (const auto& name : doc.KeyNames(kSymbolFontsSection)) {
        auto record = std::make_unique<tsymb>();
        for (std::size_t k = 0; k < record->b.size(); ++k) {
            // A word of the record: an integer out of 16 bits keeps its low 16 bits.
            const std::int32_t v = doc.ReadInteger(name, kSymbolKeys[k], 0);
            record->b[k] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu);
        }
        fontsyms.push_back(SymbolFont{Widen(name), std::move(record)});
    }
}

// FormDestroy: the members own the file binding, the lists and the symbol records.
TfrmFonts::~TfrmFonts() = default;

StyleContext TfrmFonts::LookUpFont(std::u16string_view fsname) const {
    StyleContext c;
    const std::size_t nameStart = FontFileNameStart(fsname);
    if (nameStart == fsname.size()) {
        c.type = fntType::TrueType;
        c.source = FontTypeSource::NameRule;
    }

    const std::size_t ext = ExtensionStart(fsname);
    c.font = AsciiUpper<char16_t>(fsname.substr(0, ext));
    // The prefix rule looks at the whole string, folder included.
    if (c.font.starts_with(u"ZOVRIN")) {
        c.type = fntType::WindowsHeb;
        c.source = FontTypeSource::NameRule;
        return c;
    }
    if (AsciiEqualNoCase(fsname.substr(ext), u".TTF")) {
        c.type = fntType::TrueType;
        c.source = FontTypeSource::NameRule;
        return c;
    }
    // The first row of that name decides; a value that is no type key leaves the type as is.
    const std::size_t row = fontmaps.Find(FontKey(fsname));
    if (row == FontMaps::npos) return c;
    if (const auto t = FontTypeFromKey(Narrow(fontmaps.rows()[row].type))) {
        c.type = *t;
        c.source = FontTypeSource::Definition;
    }
    return c;
}

void TfrmFonts::SetFntType(std::u16string_view fsname) {
    StyleContext c = LookUpFont(fsname);
    cStType = c.type;
    cStFont = std::move(c.font);
    cStSource_ = c.source;
}

StyleContext TfrmFonts::StyleFor(std::u16string_view fontFile, std::int32_t generationFlag, KeptFont kept) const {
    StyleContext c = LookUpFont(fontFile);
    c.backward = IsBackward(generationFlag);
    if (kept == KeptFont::AsGiven) c.font = std::u16string(fontFile);
    return c;
}

void TfrmFonts::UseStyle(std::u16string_view fontFile, std::int32_t generationFlag, KeptFont kept) {
    Restore(StyleFor(fontFile, generationFlag, kept));
}

StyleContext TfrmFonts::Context() const { return StyleContext{cStType, cStBack, cStFont, cStSource_}; }

void TfrmFonts::Restore(const StyleContext& context) {
    cStType = context.type;
    cStBack = context.backward;
    cStFont = context.font;
    cStSource_ = context.source;
}

void TfrmFonts::changefnt(std::u16string_view fname, fntType ft) {
    if (static_cast<std::size_t>(ft) >= kFontTypeCount) throw std::invalid_argument("changefnt: no such font type");
    std::u16string key = FontKey(fname);
    std::u16string type = Widen(FontTypeKey(ft));
    if (const std::size_t row = fontmaps.Find(key); row != FontMaps::npos) {
        fontmaps.SetType(row, std::move(type));  // the row keeps its name as written
    } else {
        fontmaps.Add(std::move(key), std::move(type));
    }

    if (fontfileUnread_) {
        throw storage::FileWriteError(Edit1, "it could not be read when the font definitions were loaded, and "
                                             "rewriting it from a list without its fonts would lose them");
    }
    std::vector<storage::IniEntry> entries;
    entries.reserve(fontmaps.rows().size());
    for (const auto& r : fontmaps.rows()) entries.push_back(storage::IniEntry{Narrow(r.name), Narrow(r.type)});
    fontfile.WriteSection(kFontsSection, entries);
}

}  // namespace lumo
