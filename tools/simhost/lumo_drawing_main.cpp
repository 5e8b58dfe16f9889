// lumo-drawing FILE: prints the texts of a drawing as the add-in reads them (see
// drawing_print.h), after what a result's script calls returned. FILE is a scenario, a
// scenario's result or a drawing (JSON, as in docs/scenarios.md); the font definition file is
// the one the scenario or result gives under "hebFonts" (a result holds the file as the run
// left it), else none. Exit status 0, 1 when the file cannot be read, 2 for a bad command line.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "simhost/drawing_json.h"
#include "simhost/drawing_print.h"
#include "simhost/json_util.h"

namespace {

using namespace lumo;
using namespace lumo::simhost;

// Writes the "hebFonts" of a scenario or result (its text or its lines) as the file, in
// Windows-1255 with CR LF line ends as the add-in keeps it.
void WriteHebFonts(const Json& j, const std::filesystem::path& file) {
    std::u16string text;
    if (j.is_string()) {
        text = GetText(j, "hebFonts");
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) text += GetText(j[i], Child("hebFonts", i)) + u"\r\n";
    } else {
        return;  // null: the run left no file
    }
    std::ofstream(file, std::ios::binary) << Narrow(text);
}

// A definition file of this process's own in the temporary folder, removed at the end.
class TempFile {
public:
    TempFile() : path_(std::filesystem::temp_directory_path() / ("lumo-drawing-" + std::to_string(::getpid()) + ".txt")) {}
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A result's calls, one a line: the method, its arguments and what it returned.
void PrintCalls(const Json& calls) {
    for (const auto& c : calls) {
        std::cout << "call " << c.value("call", "?") << "(";
        if (c.contains("args")) {
            for (std::size_t i = 0; i < c["args"].size(); ++i) std::cout << (i ? ", " : "") << c["args"][i].dump();
        }
        const std::string hresult = c.value("hresult", "?");
        std::cout << ") -> " << (hresult == "0x00000000" ? "done" : hresult + " " + c.value("description", "")) << "\n";
    }
}

int Print(const std::filesystem::path& file) {
    const Json j = ReadJsonFile(file);
    const TempFile hebFonts;
    Drawing drawing;
    if (j.contains("drawing")) {
        const Json& d = j["drawing"];
        drawing = d.is_string() ? DrawingFromJson(ReadJsonFile(file.parent_path() / PathFromUtf8(d.get<std::string>())))
                                : DrawingFromJson(d);
        if (j.contains("hebFonts")) WriteHebFonts(j["hebFonts"], hebFonts.path());
    } else {
        drawing = DrawingFromJson(j);
    }
    if (j.contains("calls")) PrintCalls(j["calls"]);
    TfrmFonts fonts(TfrmFonts::DefinitionFile{hebFonts.path()});
    PrintDrawing(drawing, fonts, std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: lumo-drawing SCENARIO-RESULT-OR-DRAWING.json\n";
        return 2;
    }
    try {
        return Print(PathFromUtf8(argv[1]));
    } catch (const std::exception& e) {
        std::cerr << "lumo-drawing: " << e.what() << "\n";
        return 1;
    }
}
