#include "fonts/example_font_file.h"

#include <system_error>

namespace lumo {

namespace fs = std::filesystem;

bool PutExampleFontFile(const fs::path& addInFolder, const fs::path& dataFolder) noexcept {
    try {
        if (addInFolder.empty() || dataFolder.empty()) return false;
        const fs::path example = addInFolder / "HebFonts.txt";
        const fs::path target = dataFolder / "HebFonts.txt";
        std::error_code error;
        // Anything of that name, a file or not, is the user's and stays; so does a name that
        // cannot be looked at.
        if (fs::symlink_status(target, error).type() != fs::file_type::not_found) return false;
        if (!fs::is_regular_file(example, error)) return false;
        fs::create_directories(dataFolder, error);
        if (error) return false;
        // Without overwrite options the copy opens the new file exclusively (create-new).
        return fs::copy_file(example, target, fs::copy_options::none, error) && !error;
    } catch (...) {
        return false;  // a path that cannot be formed (out of memory): the file is only a help
    }
}

}  // namespace lumo
