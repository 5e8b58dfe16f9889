// Our resolver against GNU FriBidi on random Windows-1255 strings, in both paragraph
// directions: the resolved levels and the visual order must agree.
//
// BNs: both keep them in the line with the level of the character before them, but FriBidi
// takes that level before L1 and we take it after. They differ only for a BN right after a
// segment separator (a tab): ours gets the separator's paragraph level, FriBidi's the level the
// tab had before L1 reset it. UAX #9 leaves the level of such characters to the implementation
// (BidiCharacterTest.txt marks them 'x'), so those BN levels are not compared, and the visual
// orders are compared with all BNs dropped, as in the conformance test.
//
// Lines that hit a FriBidi 1.0.8 fault are left out (see FriBidiMergesABracket). Its W1 joins
// the run of a non-spacing mark to the runs on both sides when those have the same type. With
// ON on both sides and a bracket among them, the bracket's run swallows its neighbour: a bracket
// after the marks vanishes from pairing, and a neutral after the marks of a bracket takes the
// bracket's direction. Minimal cases, levels per UAX #9 (ours) against FriBidi's:
//   LTR  U+05DA ' U+05B8 { U+05E9 }    UAX #9: 1 1 1 1 1 1   FriBidi: 1 1 1 1 1 0
//   RTL  ] U+05B8 ( V ) 2              UAX #9: 1 1 1 2 1 2   FriBidi: 1 1 1 2 2 2
//   LTR  U+05D7 [ U+05D5 ] U+05B9 <    UAX #9: 1 1 1 1 1 0   FriBidi: 1 1 1 1 1 1
// (In the last one the mark follows a bracket that N0 made R, so N0 makes the mark R as well.)

#include <fribidi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/bidi_class.h"
#include "codec/cp1255.h"
#include "codec/visual_order.h"

namespace lumo {
namespace {

struct Pool {
    int weight;
    std::string_view bytes;
};

// The characters drafting text is made of, plus the ones that exercise the rarer rules. No
// paragraph separator (LF, CR): FriBidi stops assigning explicit levels at the first one and
// leaves the rest of the line at level 0 in both directions.
const std::array<Pool, 11> kPools{{
    {8, "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA"},
    {6, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {6, "0123456789"},
    {4, "  \xA0"},                              // blanks, no-break space (CS)
    {5, "+-.,:/%$\x80\xA4"},                     // separators and terminators, euro, sheqel
    {4, "()[]{}<>"},
    {2, "\xC0\xC1\xC4\xC7\xC8\xC9\xCC\xD1\xD2"},  // Hebrew points (NSM)
    {1, "\xFD\xFE"},                             // LRM, RLM
    {1, "\t"},
    {1, std::string_view("\x01\x1B\x7F\xAD\x81\x9D", 6)},  // BN: controls, soft hyphen
    {2, "!\"'#*=?@_\xB0\xB2\xCE\xD7\xD8\x85\x96"},  // other neutrals, terminators, superscripts, Hebrew punctuation
}};

std::string RandomLine(std::mt19937& rng) {
    int total = 0;
    for (const auto& p : kPools) total += p.weight;
    const std::size_t length = rng() % 41;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
        for (const auto& p : kPools) {
            if (pick < p.weight) {
                line.push_back(p.bytes[rng() % p.bytes.size()]);
                break;
            }
            pick -= p.weight;
        }
    }
    return line;
}

struct FriBidiResult {
    std::vector<std::uint8_t> levels;
    std::vector<FriBidiStrIndex> visual_to_logical;
};

FriBidiResult RunFriBidi(const std::string& text, ParagraphDirection direction) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> chars(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) chars[i] = WidenByte(static_cast<unsigned char>(text[i]));
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());

    FriBidiParType base = direction == ParagraphDirection::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<FriBidiLevel> levels(text.size());
    FriBidiResult result;
    result.visual_to_logical.resize(text.size());
    for (FriBidiStrIndex i = 0; i < n; ++i) result.visual_to_logical[static_cast<std::size_t>(i)] = i;
    if (n > 0) {
        EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()), 0);
        // No FRIBIDI_FLAG_REORDER_NSM: marks stay where L2 puts them, as in ours. FriBidi resets
        // trailing whitespace (L1) here, so the levels are read afterwards.
        EXPECT_NE(fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr,
                                       result.visual_to_logical.data()),
                  0);
    }
    result.levels.assign(levels.begin(), levels.end());
    return result;
}

BidiClass ClassOf(char byte) { return BidiClassOfByte(static_cast<unsigned char>(byte)); }
bool IsBn(char byte) { return ClassOf(byte) == BidiClass::BN; }

// A BN whose level FriBidi takes from a separator before L1 resets it.
bool BnAfterSeparator(const std::string& text, std::size_t i) {
    if (!IsBn(text[i])) return false;
    while (i > 0 && IsBn(text[i - 1])) --i;
    return i > 0 && (ClassOf(text[i - 1]) == BidiClass::S || ClassOf(text[i - 1]) == BidiClass::B);
}

// True when a run of marks (BNs between them do not count) has ON on both sides and one of the
// two is a bracket: the pattern FriBidi's W1 mishandles.
bool FriBidiMergesABracket(const std::string& text) {
    auto is_bracket = [](char c) {
        return PairedBracketOfByte(static_cast<unsigned char>(c)).type != BracketType::None;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ClassOf(text[i]) != BidiClass::NSM) continue;
        std::size_t base = i;  // one past the character before the marks
        while (base > 0 && IsBn(text[base - 1])) --base;
        std::size_t after = i + 1;
        while (after < text.size() && (ClassOf(text[after]) == BidiClass::NSM || IsBn(text[after]))) ++after;
        if (base == 0 || after == text.size()) continue;
        const char before_marks = text[base - 1];
        const char after_marks = text[after];
        if (ClassOf(before_marks) == BidiClass::ON && ClassOf(after_marks) == BidiClass::ON &&
            (is_bracket(before_marks) || is_bracket(after_marks)))
            return true;
    }
    return false;
}

std::string Hex(const std::string& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (unsigned char b : bytes) out << ' ' << unsigned(b);
    return out.str();
}

TEST(FriBidiDifferential, RandomDraftingLinesAgreeInBothDirections) {
    constexpr int kLines = 20000;
    constexpr int kReportedFailures = 10;
    std::mt19937 rng(1255);
    int failures = 0;
    int skipped = 0;
    for (int line = 0; line < kLines; ++line) {
        const std::string text = RandomLine(rng);
        if (FriBidiMergesABracket(text)) {
            ++skipped;
            continue;
        }
        for (auto direction : {ParagraphDirection::LeftToRight, ParagraphDirection::RightToLeft}) {
            const FriBidiResult theirs = RunFriBidi(text, direction);
            const std::vector<std::uint8_t> levels = ResolveLevels(text, direction);
            const std::string visual = VisualOrder(direction, text);
            ASSERT_EQ(levels.size(), text.size());
            ASSERT_EQ(visual.size(), text.size());

            bool same = true;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!BnAfterSeparator(text, i) && levels[i] != theirs.levels[i]) same = false;
            std::string ours_shown, theirs_shown;
            for (char c : visual)
                if (!IsBn(c)) ours_shown.push_back(c);
            for (auto logical : theirs.visual_to_logical) {
                const char c = text[static_cast<std::size_t>(logical)];
                if (!IsBn(c)) theirs_shown.push_back(c);
            }
            if (same && ours_shown == theirs_shown) continue;

            if (++failures <= kReportedFailures) {
                std::ostringstream ours_levels, their_levels;
                for (auto l : levels) ours_levels << ' ' << int(l);
                for (auto l : theirs.levels) their_levels << ' ' << int(l);
                ADD_FAILURE() << (direction == ParagraphDirection::RightToLeft ? "RTL" : "LTR")
                              << " bytes:" << Hex(text) << "\n  our levels:    " << ours_levels.str()
                              << "\n  FriBidi levels:" << their_levels.str() << "\n  our order:    "
                              << Hex(ours_shown) << "\n  FriBidi order:" << Hex(theirs_shown);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "first " << kReportedFailures << " shown";
    // The exclusion is for a narrow fault; if it grew to swallow a good part of the lines the
    // comparison would lose its point.
    EXPECT_LT(skipped, kLines / 20);
}

}  // namespace
}  // namespace lumo
