#include "cli/guess_command.h"

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/arguments.h"
#include "cli/lumo_cli.h"
#include "cli/text_io.h"
#include "fonts/TfrmFonts.h"
#include "guess/form_guess.h"
#include "platform/data_folder.h"

namespace lumo::cli {
namespace {

// A form as the decode command's options name it: "Windows --backward".
std::string FormName(guess::StoredForm f) {
    std::string name(FontTypeKey(f.type));
    if (f.backward) name += " --backward";
    return name;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void WriteJsonString(std::ostream& out, std::string_view utf8) {
    out << '"';
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out << escape;
        } else {
            out << c;
        }
    }
    out << '"';
}

void WriteText(std::ostream& out, const guess::FormGuess& g, const char* indent) {
    std::size_t rank = 0;
    for (const auto& a : g.answers) {
        out << indent << ++rank << "  " << Fixed(a.confidence, 3) << "  ";
        for (std::size_t i = 0; i < a.forms.size(); ++i) out << (i ? ", " : "") << FormName(a.forms[i]);
        if (a.forms.size() > 1) out << "  (these read every line alike)";
        out << '\n';
    }
    if (!g.readsHebrew) out << indent << "no reading holds a Hebrew letter: nothing to go by\n";
}

void WriteJson(std::ostream& out, const guess::FormGuess& g) {
    out << "{\"readsHebrew\":" << (g.readsHebrew ? "true" : "false") << ",\"answers\":[";
    for (std::size_t k = 0; k < g.answers.size(); ++k) {
        const auto& a = g.answers[k];
        out << (k ? "," : "") << "{\"forms\":[";
        for (std::size_t i = 0; i < a.forms.size(); ++i) {
            out << (i ? "," : "") << "{\"type\":\"" << FontTypeKey(a.forms[i].type)
                << "\",\"backward\":" << (a.forms[i].backward ? "true" : "false") << '}';
        }
        out << "],\"confidence\":" << Fixed(a.confidence, 4) << ",\"score\":" << Fixed(a.score, 2) << ",\"readings\":[";
        for (std::size_t i = 0; i < a.readings.size(); ++i) {
            if (i) out << ',';
            WriteJsonString(out, Utf16ToUtf8(a.readings[i]));
        }
        out << "]}";
    }
    out << "]}";
}

}  // namespace

int RunGuess(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseCommand(args, {}, {"--json", "--hex", "--per-line"}, out);
    if (!parsed) return kExitOk;
    if (!parsed->positionals.empty()) throw ArgumentError{"unexpected argument '" + parsed->positionals.front() + "'"};
    const bool json = parsed->Flag("--json"), hex = parsed->Flag("--hex"), perLine = parsed->Flag("--per-line");

    // Line numbers beside the strings, for --per-line.
    std::vector<std::u16string> stored;
    std::vector<std::size_t> numbers;
    bool allRead = true;
    InputLines lines(in);
    std::string line;
    while (lines.Next(line)) {
        std::string problem;
        if (auto s = ReadStoredLine(line, hex, problem)) {
            stored.push_back(std::move(*s));
            numbers.push_back(lines.Number());
        } else {
            err << "lumo: line " << lines.Number() << ": " << problem << '\n';
            allRead = false;
        }
    }

    // The conversions never consult the font list; the holder is made as the add-in makes it.
    TfrmFonts fonts(UserDataFolder());
    if (!perLine) {
        const auto g = guess::GuessStoredForm(fonts, StyleContext{}, stored);
        if (json) {
            WriteJson(out, g);
            out << '\n';
        } else {
            WriteText(out, g, "");
        }
    } else {
        if (json) out << "{\"lines\":[";
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const auto g = guess::GuessStoredForm(fonts, StyleContext{}, std::span(&stored[i], 1));
            if (json) {
                out << (i ? "," : "") << "{\"line\":" << numbers[i] << ",\"guess\":";
                WriteJson(out, g);
                out << '}';
            } else {
                out << "line " << numbers[i] << '\n';
                WriteText(out, g, "  ");
            }
        }
        if (json) out << "]}\n";
    }
    return FinishLines(in, out, err, allRead);
}

}  // namespace lumo::cli
