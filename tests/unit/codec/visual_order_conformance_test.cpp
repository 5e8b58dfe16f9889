// Unicode's own conformance data for the bidirectional algorithm, BidiCharacterTest.txt, on
// every test line that Windows-1255 can spell.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/bidi_class.h"
#include "codec/cp1255.h"
#include "codec/visual_order.h"

namespace lumo {
namespace {

struct TestLine {
    std::size_t line_number = 0;
    std::string text;  // Windows-1255
    ParagraphDirection direction = ParagraphDirection::LeftToRight;
    std::vector<int> levels;          // -1 where X9 removes the character
    std::vector<std::size_t> order;   // visual order, removed characters left out
};

std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Fields: code points; paragraph direction (0, 1, 2 = auto); resolved paragraph level; levels
// ('x' = removed by X9); visual order. False when a code point has no Windows-1255 byte.
bool ParseLine(const std::string& line, TestLine& out) {
    const auto fields = Split(line, ';');
    if (fields.size() < 5) return false;
    out.text.clear();
    for (const auto& hex : Split(fields[0], ' ')) {
        const unsigned long cp = std::stoul(hex, nullptr, 16);
        if (cp > 0xFFFF || !HasByte(static_cast<char16_t>(cp))) return false;
        out.text.push_back(NarrowUnit(static_cast<char16_t>(cp)));
    }
    // The resolved level is what P2/P3 chose in the auto cases; our caller always chooses.
    out.direction = std::stoi(fields[2]) == 1 ? ParagraphDirection::RightToLeft : ParagraphDirection::LeftToRight;
    out.levels.clear();
    for (const auto& level : Split(fields[3], ' ')) out.levels.push_back(level == "x" ? -1 : std::stoi(level));
    out.order.clear();
    for (const auto& index : Split(fields[4], ' ')) out.order.push_back(std::stoul(index));
    return out.levels.size() == out.text.size();
}

std::string Hex(const std::string& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (unsigned char b : bytes) out << ' ' << unsigned(b);
    return out.str();
}

TEST(VisualOrderConformance, BidiCharacterTestLinesInTheCodePage) {
    const std::string path = std::string(LUMO_UNICODE_DATA_DIR) + "/BidiCharacterTest.txt";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << path;

    constexpr int kReportedFailures = 10;
    std::size_t covered = 0;
    int failures = 0;
    std::string line;
    TestLine test;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || !ParseLine(line, test)) continue;
        test.line_number = number;
        ++covered;

        const auto levels = ResolveLevels(test.text, test.direction);
        bool levels_match = levels.size() == test.levels.size();
        for (std::size_t i = 0; levels_match && i < levels.size(); ++i)
            levels_match = test.levels[i] < 0 || test.levels[i] == levels[i];

        std::string expected;
        for (std::size_t index : test.order) expected.push_back(test.text.at(index));
        std::string visual;
        for (char c : VisualOrder(test.direction, test.text))
            if (BidiClassOfByte(static_cast<unsigned char>(c)) != BidiClass::BN) visual.push_back(c);

        if (levels_match && visual == expected) continue;
        if (++failures <= kReportedFailures) {
            std::ostringstream ours;
            for (auto l : levels) ours << ' ' << int(l);
            ADD_FAILURE() << "line " << test.line_number << ": " << line << "\n  bytes:" << Hex(test.text)
                          << "\n  our levels:" << ours.str() << "\n  our order: " << Hex(visual)
                          << "\n  expected:  " << Hex(expected);
        }
    }
    EXPECT_EQ(failures, 0) << failures << " of " << covered << " lines differ (first "
                           << kReportedFailures << " shown)";
    // A broken code page lookup would silently skip every line.
    EXPECT_GT(covered, 0u);
}

}  // namespace
}  // namespace lumo
