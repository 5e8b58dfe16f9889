#include "simhost/win/lent_example_font_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "simhost/json_util.h"
#include "win32/toolkit/own_module.h"

namespace lumo::simhost::win {

namespace fs = std::filesystem;

LentExampleFontFile::LentExampleFontFile(const std::optional<std::string>& bytes, HMODULE addIn) {
    if (!bytes) return;
    const std::wstring dll = addIn != nullptr ? win32::ModulePath(addIn) : std::wstring();
    if (dll.empty()) throw std::runtime_error("cannot find the folder of the loaded lumo.dll for the example HebFonts.txt");
    const fs::path file = fs::path(dll).parent_path() / "HebFonts.txt";
    std::error_code error;
    if (fs::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        const std::string there(std::istreambuf_iterator<char>(in), {});
        if (there != *bytes) {
            throw std::runtime_error(PathToUtf8(file) + " is there already; simhost lends the scenario's example beside lumo.dll "
                                     "only where the DLL has none of its own (not beside an installed Lumo)");
        }
    } else {
        std::ofstream out(file, std::ios::binary);
        out << *bytes;
        if (!out.flush()) throw std::runtime_error("cannot write the example " + PathToUtf8(file));
    }
    file_ = file;
}

LentExampleFontFile::~LentExampleFontFile() {
    if (file_.empty()) return;
    std::error_code error;
    fs::remove(file_, error);
    if (error) std::fprintf(stderr, "simhost: cannot remove the example %s: %s\n", PathToUtf8(file_).c_str(), error.message().c_str());
}

}  // namespace lumo::simhost::win
