#pragma once
// What `lumo dxf scan` prints for one file: aligned tables for people, or one JSON object
// (on one line) for scripts.

#include <array>
#include <string>
#include <vector>

#include "dxf/scan.h"

namespace lumo::cli {

class ScanListing {
public:
    ScanListing(std::string file, bool json);
    void Add(const dxf::ScannedText& text);
    // The whole listing, the styles with their counts first (the table) or beside the texts (JSON).
    std::string Finish(const dxf::ScanSummary& summary);
    // The JSON object of a file that could not be scanned.
    static std::string Failure(const std::string& file, const std::string& error);

private:
    std::string file_;
    bool json_;
    std::string jsonTexts_;
    std::vector<std::array<std::string, 7>> rows_;
};

// A text for a terminal: control characters written as <XX>, the rest as UTF-8.
std::string Shown(std::u16string_view text);

// The columns a string takes on a terminal: one per character, none for combining marks.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace lumo::cli
