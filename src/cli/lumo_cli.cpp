#include "cli/lumo_cli.h"

#include <exception>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/conversion_command.h"
#include "cli/dxf_command.h"
#include "cli/font_type_commands.h"
#include "cli/guess_command.h"

namespace lumo::cli {

namespace {

constexpr const char* kUsage =
    "usage: lumo decode (--type TYPE | --style-font FONTFILE [--fonts FILE]) [--backward]\n"
    "                   [--family line|grid|dos] [--font FONTFILE] [--hex]\n"
    "       lumo encode (same options as decode)\n"
    "       lumo font-type [--fonts FILE] FONTFILE...\n"
    "       lumo set-font-type [--fonts FILE] FONTFILE TYPE\n"
    "       lumo guess [--json] [--hex] [--per-line]\n"
    "       lumo dxf scan [--fonts FILE] [--json] [OPTIONS OF BATCHES] FILE|FOLDER...\n"
    "       lumo dxf convert IN.dxf OUT.dxf --to truetype|logical [--font FONT.ttf] [--style NAME]...\n"
    "       lumo dxf convert (--in-place | --out-dir DIR) --to ... [OPTIONS OF BATCHES] FILE|FOLDER...\n"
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
    "       lumo dxf scan [--fonts FILE] [--json] [OPTIONS OF BATCHES] FILE|FOLDER...\n"
    "       lumo dxf convert IN.dxf OUT.dxf --to truetype|logical [--font FONT.ttf]\n"
    "                        [--style NAME]... [--fonts FILE]\n"
    "       lumo dxf convert (--in-place | --out-dir DIR) --to truetype|logical ...\n"
    "                        [OPTIONS OF BATCHES] FILE|FOLDER...\n"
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
    "  dxf scan       List a drawing's (ASCII DXF file's) text styles with the form of\n"
    "                 each, and every text with its stored string and its Hebrew.\n"
    "  dxf convert    Rewrite the texts of a drawing's legacy Hebrew styles in the\n"
    "                 TrueType form or as plain logical Unicode; nothing else changes.\n"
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
    "                         byte (either case on input, upper case on output); a\n"
    "                         character the code page has no byte for is written\n"
    "                         \\u{CODEPOINT}, its code point in hex (e.g. \\u{00D8}).\n"
    "\n"
    "INPUT AND OUTPUT\n"
    "  Standard input holds one string per line; standard output gets one result per\n"
    "  line, in the same order. Text is UTF-8 both ways; input lines may end in LF or\n"
    "  CRLF, output lines end in LF. A UTF-8 byte order mark at the start of the input\n"
    "  is skipped. Without --hex the stored side is the text as the drawing program\n"
    "  shows it, in UTF-8.\n"
    "  Characters that Windows-1255 cannot hold are kept as they are on the stored side\n"
    "  (as they are in the add-in), both ways. UTF-8 cannot carry a lone surrogate: it\n"
    "  is written as U+FFFD there, and as itself in --hex.\n"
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
    "OPTIONS OF dxf scan AND dxf convert\n"
    "  --fonts FILE           Font definition file that gives each style's form (see FILES).\n"
    "  --json                 scan: one JSON object per file, one per line, for scripts.\n"
    "  --to truetype|logical  convert: the form to write.\n"
    "                           truetype  the add-in's TrueType form; the styles converted\n"
    "                                     get the TrueType font of --font\n"
    "                           logical   plain Unicode in logical order, for other programs\n"
    "  --font FONT.ttf        convert --to truetype: the styles' new font (default arial.ttf).\n"
    "  --style NAME           convert: a style to convert (repeat for more); without it,\n"
    "                         every style whose form is a legacy Hebrew one.\n"
    "  --in-place             convert: rewrite each file where it is, keeping the old one\n"
    "                         as FILE.dxf.bak (a file with nothing to convert is left alone).\n"
    "  --out-dir DIR          convert: write each file into DIR (a folder's files keep the\n"
    "                         folders under it).\n"
    "  Only the lines of a converted string change, and the font lines of a style given\n"
    "  a TrueType font; everything else is copied byte for byte, line ends and the\n"
    "  file's encoding kept. Output is written to a temporary file and renamed; a file\n"
    "  that is not ASCII DXF, or is malformed, is reported and nothing is written.\n"
    "\n"
    "OPTIONS OF BATCHES\n"
    "  FOLDER                 Every .dxf file in it.\n"
    "  --recursive            And in the folders below it.\n"
    "  -j N, --jobs N         Files handled at once (default: the number of processors).\n"
    "  --report FILE.csv      Write a line per file: file, styles, texts (Hebrew texts\n"
    "                         for scan, converted for convert), errors.\n"
    "  A file that fails is reported and the others go on; the exit status is then 1.\n"
    "  On a terminal, standard error shows the files done, texts and errors as they go.\n"
    "\n"
    "EXIT STATUS\n"
    "  0  success\n"
    "  1  some input line could not be converted, or a file could not be written;\n"
    "     dxf: a drawing could not be read or written, or kept texts as stored\n"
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
    "  lumo guess < stored.txt\n"

    "  lumo dxf scan plan.dxf\n"
    "  lumo dxf convert plan.dxf plan-ttf.dxf --to truetype --font arial.ttf\n"
    "  lumo dxf convert --in-place --recursive --report report.csv --to truetype archive\n";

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
        if (command == "dxf") return RunDxf(rest, out, err);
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
