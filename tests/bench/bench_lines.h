#pragma once
// Realistic 80-byte drafting lines in Windows-1255: Hebrew words with dimensions, part numbers,
// units, brackets and punctuation, in logical order.

#include <string>
#include <vector>

namespace lumo::bench {

inline std::vector<std::string> MixedLines() {
    // Hebrew words in Windows-1255 bytes (logical order).
    const std::string kir = "\xF7\xE9\xF8";              // wall
    const std::string beton = "\xE1\xE8\xE5\xEF";        // concrete
    const std::string pratim = "\xF4\xF8\xE8\xE9\xED";   // details
    const std::string gova = "\xE2\xE5\xE1\xE4";         // height
    const std::string raq = "\xF8\xF7";                  // only
    const std::vector<std::string> seeds = {
        kir + " " + beton + " B-30, " + gova + " 2.40 m (" + raq + " " + pratim + " 12/A) " + kir + " " + beton + " 15%",
        "Detail D-12: " + pratim + " " + kir + " [" + gova + " 300 mm] + " + beton + " 1:50, " + raq + " " + kir + " <12>",
        gova + ": 1,250.00 \xA4 " + beton + " \"" + pratim + "\" - " + kir + " #4 (" + raq + ") " + kir + " " + gova + " 2.5 cm",
        "PL-" + kir + " 40x20 " + beton + "; " + pratim + " " + raq + " {" + gova + " +0.15} " + kir + " " + beton + " 7/8",
    };
    std::vector<std::string> lines;
    for (const auto& seed : seeds) {
        std::string line = seed;
        while (line.size() < 80) line += " " + seed;
        line.resize(80);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace lumo::bench
