#include "cli/lumo_cli.h"

#include <exception>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/guess_command.h"
#include "cli/text_io.h"
#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"
#include "platform/data_folder.h"

namespace lumo::cli {

namespace {


constexpr const char* kUsage =
    "usage: lumo decode (--type TYPE | --style-font FONTFILE [--fonts FILE]) [--backward]\n"
    "                   [--family line|grid|dos] [--font FONTFILE] [--hex]\n"
    "       lumo encode (same options as decode)\n"
    "       lumo font-type [--fonts FILE] FONTFILE...\n"
    "       lumo set-font-type [--fonts FILE] FONTFILE TYPE\n"
    "       lumo guess [--json] [--hex] [--per-line]\n"
    "       lumo --help\n";

constexpr const char* kHelp =
    "lumo - convert Hebrew text between the forms drawings store it in and plain text\n"
    "\n"
    "usage: lumo decode (--type TYPE | --style-font FONTFILE [--fonts FILE]) [--backward]\n"
    "                   [--family line|grid|dos] [--font FONTFILE] [--hex]\n"
    "       lumo encode (same options as decode)\n"
    "       lumo font-type [--fonts FILE] FONTFILE...\n"
    "       lumo set-font-type [--fonts FILE] FONTFILE TYPE\n"
    "       lumo guess [--json] [--hex] [--per-line]\n"
    "       lumo --help | lumo help\n"
    "\n"
    "COMMANDS\n"
    "  decode         Turn stored strings (as a drawing holds them) into edited text\n"
    "                 (Unicode Hebrew in logical order).\n"
    "  encode         Turn edited text into the stored form of the chosen font type.\n"
    "  font-type      Print the type the font definition file gives each font file,\n"
    "                 one key per line.\n"
    "  set-font-type  Record TYPE for FONTFILE in the font definition file.\n"
    "  guess          Say which stored form a style's strings are in: the ten forms\n"
    "                 (each type, forward or --backward) ranked by how Hebrew their\n"
    "                 readings are, with a confidence. Forms that read and store every\n"
    "                 string alike are named together.\n"
    "\n"
    "OPTIONS OF decode AND encode\n"
    "  --type TYPE            Stored form of the text. TYPE is one of (any case):\n"
    "                           DosHebrew    DOS code page 862 letters (or %%nnn codes),\n"
    "                                        visual order\n"
    "                           DosEnglish   Hebrew letters on their Latin keys, visual order\n"
    "                           DosEnglishR  as DosEnglish, whole string reversed\n"
    "                           Windows      Windows-1255, visual order\n"
    "                           TrueType     Windows-1255, laid out right to left and\n"
    "                                        reversed: Hebrew keeps its reading order,\n"
    "                                        digits and Latin words move\n"
    "  --style-font FONTFILE  Take the type (and the font) from the font definition file,\n"
    "                         as for a text style using FONTFILE. Exactly one of --type\n"
    "                         and --style-font is required.\n"
    "  --fonts FILE           Font definition file for --style-font (see FILES).\n"
    "  --font FONTFILE        The style's font file, with --type; symbol fonts (names\n"
    "                         starting with \"iron\" or \"hebsymb\") have their own maps.\n"
    "  --backward             The style writes text backwards.\n"
    "  --family line|grid|dos Conversion family (default line):\n"
    "                           line  logical order, brackets mirrored\n"
    "                           grid  logical order, brackets not mirrored\n"
    "                           dos   characters converted, visual order kept\n"
    "  --hex                  The stored side (input of decode, output of encode) is\n"
    "                         written as its Windows-1255 bytes in hex, two digits per\n"
    "                         byte (either case on input, upper case on output).\n"
    "\n"
    "INPUT AND OUTPUT\n"
    "  Standard input holds one string per line; standard output gets one result per\n"
    "  line, in the same order. Text is UTF-8 both ways; input lines may end in LF or\n"
    "  CRLF, output lines end in LF. A UTF-8 byte order mark at the start of the input\n"
    "  is skipped. Without --hex the stored side is the text as the drawing program\n"
    "  shows it, in UTF-8.\n"
    "  Characters that Windows-1255 cannot hold become '?' on the stored side (as they\n"
    "  do in the add-in), so they come out as '?' both ways.\n"
    "  A line that cannot be read (invalid UTF-8, bad hex) is reported on standard error\n"
    "  with its line number and gives an empty output line, so output lines stay aligned\n"
    "  with input lines; the other lines are converted and the exit status is 1.\n"
    "  On Windows the bytes pass unchanged. A console shows the output as UTF-8: lumo\n"
    "  sets its output code page to 65001 while it runs. Hebrew input is best given in\n"
    "  a UTF-8 file (lumo decode ... < stored.txt), since a console types in its own\n"
    "  code page.\n"
    "\n"
    "OPTIONS OF guess\n"
    "  --json                 One JSON object: the answers with their forms, confidence,\n"
    "                         score and the readings of every string.\n"
    "  --hex                  The input is Windows-1255 bytes in hex, as for decode.\n"
    "  --per-line             Rank each input line alone.\n"
    "\n"
    "OPTIONS OF font-type AND set-font-type\n"
    "  --fonts FILE           Font definition file to read or change (see FILES).\n"
    "  FONTFILE is a font file name as a text style names it (e.g. \"hebrew.shx\";\n"
    "  backslashes are kept as given). TYPE is one of the keys listed under --type.\n"
    "\n"
    "FILES\n"
    "  The font definition file defaults to HebFonts.txt in the user's data folder\n"
    "  (Windows: %APPDATA%\\Keltor\\Lumo; elsewhere: $XDG_CONFIG_HOME/Keltor/Lumo or\n"
    "  ~/.config/Keltor/Lumo). set-font-type creates the file and its folder when\n"
    "  missing.\n"
    "  A font the file does not list reads as DosHebrew (TrueType for .ttf files).\n"
    "\n"
    "EXIT STATUS\n"
    "  0  success\n"
    "  1  some input line could not be converted, or a file could not be written\n"
    "  2  bad arguments (unknown command or option, missing value, unknown type or family)\n"
    "\n"
    "EXAMPLES\n"
    "  printf ' 12ct\\n' | lumo decode --type DosEnglish\n"
    "      prints alef, bet, a blank and 12 (in UTF-8)\n"
    "  printf '2031328180\\n' | lumo decode --type DosHebrew --hex\n"
    "      prints the same\n"
    "  lumo encode --type DosHebrew --hex < text.txt > stored.hex\n"
    "  lumo decode --style-font hebrew.shx < stored.txt\n"
    "  lumo font-type hebrew.shx C:\\Fonts\\iron.shx\n"
    "  lumo set-font-type hebrew.shx DosEnglish\n"
    "  lumo guess < stored.txt\n";

std::string TypeList() {
    std::string list;
    for (const auto key : FontTypeKeys) {
        if (!list.empty()) list += ", ";
        list += key;
    }
    return list;
}

fntType ParseType(std::string_view key) {
    if (const auto type = FontTypeFromKey(key)) return *type;
    throw ArgumentError{"unknown type '" + std::string(key) + "' (one of " + TypeList() + ")"};
}

// A font file name from the command line, as the holder takes it.
std::u16string FontNameArg(std::string_view arg) {
    if (auto text = Utf8ToUtf16(arg)) return std::move(*text);
    throw ArgumentError{"font file name '" + std::string(arg) + "' is not valid UTF-8"};
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The holder with the font list of the definition file named by --fonts, or of the user's
// one (in the data folder) without it.
std::unique_ptr<TfrmFonts> OpenDefinitionFile(const std::string* fileArg) {
    if (fileArg == nullptr) return std::make_unique<TfrmFonts>(UserDataFolder());
    return std::make_unique<TfrmFonts>(TfrmFonts::DefinitionFile{PathFromUtf8(*fileArg)});
}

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
        // The stored side is Windows-1255 text whichever way it is written, so characters the
        // code page cannot hold become '?' there, as they do in a drawing (ReadStoredLine
        // does the same for decode's input).
        if (!decode) {
            const std::string stored = Narrow(((*fonts).*convert)(*source));
            out << (hex ? BytesToHex(stored) : Utf16ToUtf8(Widen(stored))) << '\n';
        } else {
            out << Utf16ToUtf8(((*fonts).*convert)(*source)) << '\n';
        }
    }
    return FinishLines(in, out, err, allRead);
}

int RunFontType(std::span<const std::string> args, std::ostream& out) {
    const auto parsed = ParseCommand(args, {"--fonts"}, {}, out);
    if (!parsed) return kExitOk;
    if (parsed->positionals.empty()) throw ArgumentError{"font-type needs at least one FONTFILE"};
    std::vector<std::u16string> names;
    for (const auto& arg : parsed->positionals) names.push_back(FontNameArg(arg));
    const auto fonts = OpenDefinitionFile(parsed->Value("--fonts"));
    for (const auto& name : names) {
        fonts->SetFntType(name);
        out << FontTypeKey(fonts->cStType) << '\n';
    }
    return kExitOk;
}

int RunSetFontType(std::span<const std::string> args, std::ostream& out) {
    const auto parsed = ParseCommand(args, {"--fonts"}, {}, out);
    if (!parsed) return kExitOk;
    if (parsed->positionals.size() != 2) throw ArgumentError{"set-font-type needs FONTFILE and TYPE"};
    const std::u16string name = FontNameArg(parsed->positionals[0]);
    const fntType type = ParseType(parsed->positionals[1]);
    const auto fonts = OpenDefinitionFile(parsed->Value("--fonts"));
    fonts->changefnt(name, type);
    return kExitOk;
}

}  // namespace

const char* HelpText() { return kHelp; }

int FinishLines(std::istream& in, std::ostream& out, std::ostream& err, bool allRead) {
    out.flush();
    if (in.bad()) {
        err << "lumo: error reading standard input\n";
        return kExitBadInput;
    }
    if (!out) {
        err << "lumo: error writing standard output\n";
        return kExitBadInput;
    }
    return allRead ? kExitOk : kExitBadInput;
}

int RunLumo(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) throw ArgumentError{"no command given"};
        const std::string& command = args.front();
        const auto rest = args.subspan(1);
        if (command == "--help" || command == "-h" || command == "help") {
            out << kHelp;
            return out ? kExitOk : kExitBadInput;
        }
        if (command == "decode" || command == "encode") return RunConversion(command == "decode", rest, in, out, err);
        if (command == "font-type") return RunFontType(rest, out);
        if (command == "set-font-type") return RunSetFontType(rest, out);
        if (command == "guess") return RunGuess(rest, in, out, err);
        if (command.starts_with("-")) throw ArgumentError{"unknown option '" + command + "' (give a command first)"};
        throw ArgumentError{"unknown command '" + command + "'"};
    } catch (const ArgumentError& e) {
        err << "lumo: " << e.message << '\n' << kUsage << "Run 'lumo --help' for details.\n";
        return kExitBadArguments;
    } catch (const std::exception& e) {
        err << "lumo: " << e.what() << '\n';
        return kExitBadInput;
    }
}

}  // namespace lumo::cli
