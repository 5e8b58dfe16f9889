#pragma once
// The package puts an example HebFonts.txt beside lumo.dll, which the add-in copies into a
// user's data folder that has none. The real DLL looks for it beside itself, wherever it was
// loaded from; so for a scenario that gives an example, simhost puts it beside the DLL it has
// loaded for the run and takes it away after.
//
// A folder that holds a HebFonts.txt of its own (an installed Lumo's) refuses the loan
// (std::runtime_error); one that holds exactly the scenario's example, which an earlier run
// ended by force left behind, is taken over.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace lumo::simhost::win {

class LentExampleFontFile {
public:
    // `bytes`: the example's contents, nullopt for none (then nothing is done); `addIn`: the
    // loaded DLL. Throws std::runtime_error (with the file named) when the loan is refused or
    // the file cannot be written.
    LentExampleFontFile(const std::optional<std::string>& bytes, HMODULE addIn);
    ~LentExampleFontFile();  // removes the file; a failure is reported on standard error
    LentExampleFontFile(const LentExampleFontFile&) = delete;
    LentExampleFontFile& operator=(const LentExampleFontFile&) = delete;

private:
    std::filesystem::path file_;  // empty: nothing lent
};

}  // namespace lumo::simhost::win
