#include "simhost/win/borrowed_data_folder.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "simhost/json_util.h"

namespace lumo::simhost::win {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) out.push_back(it->path());
    }
    return out;
}

}  // namespace

BorrowedDataFolder::BorrowedDataFolder(fs::path scenarioFolder, fs::path userFolder)
    : scenario_(std::move(scenarioFolder)), user_(std::move(userFolder)) {
    if (!user_.has_filename()) user_ = user_.parent_path();  // "...\Lumo\" names "...\Lumo"
    const std::string where = PathToUtf8(user_);
    const fs::path marker = user_ / kMarkerName;
    if (fs::exists(marker)) {
        // An earlier run was ended before it could give the folder back.
        for (const auto& file : FilesIn(user_)) fs::remove(file);
    }
    if (const auto files = FilesIn(user_); !files.empty()) {
        throw std::runtime_error("the user's data folder " + where + " holds " + PathToUtf8(files.front().filename()) +
                                 "; the add-in would read it instead of the scenario's files. simhost runs scenarios only where "
                                 "that folder is empty (a test prefix)");
    }
    for (fs::path p = user_; !p.empty() && !fs::exists(p); p = p.parent_path()) {
        created_.push_back(p);
        if (p == p.parent_path()) break;
    }
    fs::create_directories(user_);
    if (!std::ofstream(marker, std::ios::binary)) throw std::runtime_error("cannot write in the user's data folder " + where);
    try {
        for (const auto& file : FilesIn(scenario_)) fs::copy_file(file, user_ / file.filename(), fs::copy_options::overwrite_existing);
    } catch (...) {
        GiveBack();
        throw;
    }
}

BorrowedDataFolder::~BorrowedDataFolder() { GiveBack(); }

void BorrowedDataFolder::GiveBack() noexcept {
    try {
        for (const auto& file : FilesIn(scenario_)) fs::remove(file);
        for (const auto& file : FilesIn(user_)) {
            if (file.filename() == kMarkerName) continue;
            // Moved, not copied, so simhost itself never opens the user's files for reading:
            // every read of them during the run is the add-in's (see tests/wine/scenarios.sh).
            std::error_code moved;
            fs::rename(file, scenario_ / file.filename(), moved);
            if (moved) {
                fs::copy_file(file, scenario_ / file.filename(), fs::copy_options::overwrite_existing);
                fs::remove(file);
            }
        }
        fs::remove(user_ / kMarkerName);
        std::error_code ignored;
        for (const auto& folder : created_) fs::remove(folder, ignored);  // only when empty
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simhost: cannot give back the user's data folder: %s\n", e.what());
    }
}

}  // namespace lumo::simhost::win
