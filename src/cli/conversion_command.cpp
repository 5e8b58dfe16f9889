#include "cli/conversion_command.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/lumo_cli.h"
#include "cli/text_io.h"
#include "codec/ascii.h"
#include "codec/utf8.h"
#include "fonts/TfrmFonts.h"
#include "platform/data_folder.h"

namespace lumo::cli {

namespace {

enum class Family { Line, Grid, Dos };

Family ParseFamily(std::string_view name) {
    if (AsciiEqualNoCase(name, "line")) return Family::Line;
    if (AsciiEqualNoCase(name, "grid")) return Family::Grid;
    if (AsciiEqualNoCase(name, "dos")) return Family::Dos;
    throw ArgumentError{"unknown family '" + std::string(name) + "' (one of line, grid, dos)"};
}

using Pipeline = std::u16string (TfrmFonts::*)(std::u16string_view) const;

Pipeline PipelineFor(Family family, bool decode) {
    switch (family) {
        case Family::Grid: return decode ? &TfrmFonts::AcadToEditWinG : &TfrmFonts::EditToacadWinG;
        case Family::Dos: return decode ? &TfrmFonts::AcadToEditDos : &TfrmFonts::EditToacadDos;
        case Family::Line: break;
    }
    return decode ? &TfrmFonts::AcadToEditWin : &TfrmFonts::EditToacadWin;
}

}  // namespace

// decode / encode: sets the holder's context from the arguments, then converts line by line.
int RunConversion(bool decode, std::span<const std::string> args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    const auto parsed = ParseCommand(args, {"--type", "--style-font", "--fonts", "--font", "--family"}, {"--backward", "--hex"}, out);
    if (!parsed) return kExitOk;
    if (!parsed->positionals.empty()) {
        throw ArgumentError{"unexpected argument '" + parsed->positionals.front() + "'"};
    }
    const std::string* typeArg = parsed->Value("--type");
    const std::string* styleFontArg = parsed->Value("--style-font");
    const std::string* fontsArg = parsed->Value("--fonts");
    const std::string* fontArg = parsed->Value("--font");
    if ((typeArg == nullptr) == (styleFontArg == nullptr)) {
        throw ArgumentError{"give exactly one of --type and --style-font"};
    }
    if (typeArg && fontsArg) throw ArgumentError{"--fonts goes with --style-font, not with --type"};
    if (styleFontArg && fontArg) {
        throw ArgumentError{"--font goes with --type; --style-font takes the font from the style"};
    }
    const Family family = ParseFamily(parsed->Value("--family") ? *parsed->Value("--family") : "line");
    const bool hex = parsed->Flag("--hex");

    std::unique_ptr<TfrmFonts> fonts;
    StyleContext style;
    if (typeArg) {
        // The type as given, not looked up: the conversions never consult the font list; the
        // holder is made as the add-in makes it.
        style.type = ParseType(*typeArg);
        style.font = fontArg ? FontNameArg(*fontArg) : std::u16string();
        fonts = std::make_unique<TfrmFonts>(UserDataFolder());
    } else {
        fonts = OpenDefinitionFile(fontsArg);
        style = fonts->StyleFor(FontNameArg(*styleFontArg), 0, KeptFont::LookupName);
    }
    style.backward = parsed->Flag("--backward");
    fonts->Restore(style);
    const Pipeline convert = PipelineFor(family, decode);

    bool allRead = true;
    InputLines lines(in);
    std::string line;
    while (lines.Next(line)) {
        std::string problem;
        const std::optional<std::u16string> source = decode ? ReadStoredLine(line, hex, problem) : Utf8ToUtf16(line);
        if (!decode && !source) problem = "invalid UTF-8";
        if (!source) {
            err << "lumo: line " << lines.Number() << ": " << problem << '\n';
            allRead = false;
            out << '\n';
            continue;
        }
        // The conversions keep a character that the code page cannot hold, on both sides.
        const std::u16string converted = ((*fonts).*convert)(*source);
        out << (!decode && hex ? StoredToHex(converted) : Utf16ToUtf8(converted)) << '\n';
    }
    return FinishLines(in, out, err, allRead);
}

}  // namespace lumo::cli
