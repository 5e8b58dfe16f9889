#pragma once
// The example font definition file that the package puts beside lumo.dll, given to each user the
// first time the add-in runs for them. install.cmd copies it for the user who runs it; with an
// install for all users that is the administrator alone, so every other user gets it here.

#include <filesystem>

namespace lumo {

// Copies HebFonts.txt from `addInFolder` into `dataFolder` (made when missing) when
// `dataFolder` holds no HebFonts.txt. The copy creates the file or fails, so it never replaces
// one, not even a file that another program puts there meanwhile. True when it copied; false
// for everything else (a file there already, no example, a folder that cannot be made or
// written, either path empty), which is no error: the add-in works without the file.
bool PutExampleFontFile(const std::filesystem::path& addInFolder, const std::filesystem::path& dataFolder) noexcept;

}  // namespace lumo
