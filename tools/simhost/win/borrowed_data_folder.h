#pragma once
// The add-in reads and writes its font definition file in the user's data folder, which the
// real DLL takes from the system (the roaming application-data folder + "Keltor\Lumo\"); it
// cannot be pointed elsewhere. So for a scenario run simhost lends that folder the scenario's
// files: it puts every file of the scenario's data folder there before the first call and,
// when the run ends, moves what the folder then holds back into the scenario's folder (where
// the result is read from), leaving the user's folder as it was found.
//
// The user's own files are never touched: a folder that already holds files refuses the loan
// (std::runtime_error), unless a marker file shows that they are what an earlier run left
// behind when it was ended by force; those are removed first.

#include <filesystem>
#include <vector>

namespace lumo::simhost::win {

class BorrowedDataFolder {
public:
    // Throws std::runtime_error (with the folder named) when the loan is refused or the files
    // cannot be put in place.
    BorrowedDataFolder(std::filesystem::path scenarioFolder, std::filesystem::path userFolder);
    ~BorrowedDataFolder();  // moves the files back; failures are reported on standard error
    BorrowedDataFolder(const BorrowedDataFolder&) = delete;
    BorrowedDataFolder& operator=(const BorrowedDataFolder&) = delete;

    static constexpr const char* kMarkerName = "simhost-scenario-run.marker";

private:
    void GiveBack() noexcept;

    std::filesystem::path scenario_;
    std::filesystem::path user_;
    std::vector<std::filesystem::path> created_;  // folders made for the loan, innermost first
};

}  // namespace lumo::simhost::win
