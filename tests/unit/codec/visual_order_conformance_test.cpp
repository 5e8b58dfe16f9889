// Unicode's own conformance data for the bidirectional algorithm, BidiCharacterTest.txt: the
// lines that Windows-1255 can spell through the byte form, and every other line without an
// explicit embedding, override or isolate through the cells that keep what the code page lacks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/bidi_class.h"
#include "codec/cells.h"
#include "codec/cp1255.h"
#include "codec/visual_order.h"

namespace lumo {
namespace {

struct TestLine {
    std::size_t line_number = 0;
    std::string text;  // Windows-1255, when every character has a byte
    Cells cells;       // otherwise
    bool in_code_page = true;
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
// ('x' = removed by X9); visual order. False for a line with an explicit formatting control,
// which we do not resolve as such (see BidiClassOf).
bool IsExplicitControl(unsigned long cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

bool ParseLine(const std::string& line, TestLine& out) {
    const auto fields = Split(line, ';');
    if (fields.size() < 5) return false;
    out.text.clear();
    out.cells.clear();
    out.in_code_page = true;
    for (const auto& hex : Split(fields[0], ' ')) {
        const unsigned long cp = std::stoul(hex, nullptr, 16);
        if (IsExplicitControl(cp)) return false;
        const bool has_byte = cp <= 0xFFFF && HasByte(static_cast<char16_t>(cp));
        out.in_code_page = out.in_code_page && has_byte;
        out.cells.push_back(has_byte ? static_cast<unsigned char>(NarrowUnit(static_cast<char16_t>(cp))) : kKept + static_cast<char32_t>(cp));
        if (has_byte) out.text.push_back(NarrowUnit(static_cast<char16_t>(cp)));
    }
    // The resolved level is what P2/P3 chose in the auto cases; our caller always chooses.
    out.direction = std::stoi(fields[2]) == 1 ? ParagraphDirection::RightToLeft : ParagraphDirection::LeftToRight;
    out.levels.clear();
    for (const auto& level : Split(fields[3], ' ')) out.levels.push_back(level == "x" ? -1 : std::stoi(level));
    out.order.clear();
    for (const auto& index : Split(fields[4], ' ')) out.order.push_back(std::stoul(index));
    return out.levels.size() == out.cells.size();
}

std::string Hex(const Cells& cells) {
    std::ostringstream out;
    out << std::hex;
    for (char32_t c : cells) out << ' ' << (IsKept(c) ? "U+" : "") << unsigned(IsKept(c) ? KeptCodePoint(c) : c);
    return out.str();
}

// Our levels and visual order of the line (the byte form for a line the code page can spell),
// the characters that X9 removes left out of the order.
struct Result {
    std::vector<std::uint8_t> levels;
    Cells visual;
};
Result Resolve(const TestLine& test) {
    Result r;
    Cells visual;
    if (test.in_code_page) {
        r.levels = ResolveLevels(test.text, test.direction);
        for (char c : VisualOrder(test.direction, test.text)) visual.push_back(static_cast<unsigned char>(c));
    } else {
        r.levels = ResolveLevels(test.cells, test.direction);
        visual = VisualOrder(test.direction, test.cells);
    }
    for (char32_t c : visual)
        if (BidiClassOfCell(c) != BidiClass::BN) r.visual.push_back(c);
    return r;
}

TEST(VisualOrderConformance, BidiCharacterTestLines) {
    const std::string path = std::string(LUMO_UNICODE_DATA_DIR) + "/BidiCharacterTest.txt";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << path;

    constexpr int kReportedFailures = 10;
    std::size_t covered_bytes = 0, covered_cells = 0;
    int failures = 0;
    std::string line;
    TestLine test;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || !ParseLine(line, test)) continue;
        test.line_number = number;
        ++(test.in_code_page ? covered_bytes : covered_cells);

        const Result ours = Resolve(test);
        bool levels_match = ours.levels.size() == test.levels.size();
        for (std::size_t i = 0; levels_match && i < ours.levels.size(); ++i)
            levels_match = test.levels[i] < 0 || test.levels[i] == ours.levels[i];

        Cells expected;
        for (std::size_t index : test.order) expected.push_back(test.cells.at(index));

        if (levels_match && ours.visual == expected) continue;
        if (++failures <= kReportedFailures) {
            std::ostringstream levels;
            for (auto l : ours.levels) levels << ' ' << int(l);
            ADD_FAILURE() << "line " << test.line_number << ": " << line << "\n  text:" << Hex(test.cells)
                          << "\n  our levels:" << levels.str() << "\n  our order: " << Hex(ours.visual)
                          << "\n  expected:  " << Hex(expected);
        }
    }
    EXPECT_EQ(failures, 0) << failures << " of " << covered_bytes + covered_cells << " lines differ (first "
                           << kReportedFailures << " shown)";
    // A broken code page lookup would silently send every line one way.
    EXPECT_GT(covered_bytes, 0u);
    EXPECT_GT(covered_cells, 0u);
}

}  // namespace
}  // namespace lumo
