// The driver of our UAX #9 implementation, and the per-character resolver's N1-N2, I1-I2 and L1.
// The bit-parallel resolver gets the line first; the per-character resolver takes the lines it
// declines. L2 works from the levels as position sets either way. (See bidi_internal.h.)
//
// VisualOrder runs on every keystroke, so a line of ordinary length is resolved in buffers on
// the stack; the only allocation is the returned string.

#include "codec/visual_order.h"

#include <algorithm>
#include <cstddef>

#include "codec/bidi_internal.h"
#include "codec/cells.h"

namespace lumo {
namespace {

using bidi::Bit;
using bidi::Bits;
using bidi::ClassSet;
using bidi::LevelBits;
using bidi::Line;
using bidi::Word;
using C = BidiClass;

std::uint8_t ParagraphLevel(ParagraphDirection direction) {
    return direction == ParagraphDirection::RightToLeft ? 1 : 0;
}

// I1/I2: the level of a character of resolved type L, R, EN or AN at paragraph level `para`.
constexpr std::uint8_t ImplicitLevel(std::uint8_t para, C type) {
    const int raise = para % 2 == 0 ? (type == C::L ? 0 : type == C::R ? 1 : 2) : (type == C::R ? 0 : 1);
    return static_cast<std::uint8_t>(para + raise);
}

// The per-character resolver's N1, N2, I1 and I2 in one pass, writing levels directly.
//
// A run of neutrals (B, S, WS, ON) takes the direction of the strong types on both sides when
// they agree (N1; EN and AN count as R, the line's edges count as sos and eos) and the embedding
// direction otherwise (N2). BNs inside the run are looked through.
//
// The first two items of L1 are applied here already, because they do not depend on anything
// to the right: segment and paragraph separators get the paragraph level. A BN takes the level
// of the byte before it (or the paragraph level at the start), so it never splits a run in L2;
// ResetWhitespace may reset it later with the whitespace around it.
void ResolveNeutralsAndLevels(const Line& line, std::uint8_t* levels) {
    const std::uint8_t para = line.level;
    const C embedding = line.Direction();
    const C eos = embedding;

    auto fill_neutrals = [&](std::size_t begin, std::size_t end, C direction) {
        const std::uint8_t level = ImplicitLevel(para, direction);
        for (std::size_t k = begin; k < end; ++k) {
            const C original = line.Original(k);
            if (line.types[k] == C::BN)
                levels[k] = k > 0 ? levels[k - 1] : para;
            else if (original == C::S || original == C::B)
                levels[k] = para;
            else
                levels[k] = level;
        }
    };

    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    C before = embedding;  // sos
    std::size_t run = kNone;
    for (std::size_t i = 0; i < line.size; ++i) {
        const C t = line.types[i];
        switch (t) {
            case C::BN:
                if (run == kNone) levels[i] = i > 0 ? levels[i - 1] : para;
                break;
            case C::B:
            case C::S:
            case C::WS:
            case C::ON:
                if (run == kNone) run = i;
                break;
            default: {
                const C direction = t == C::L ? C::L : C::R;
                if (run != kNone) {
                    fill_neutrals(run, i, before == direction ? direction : embedding);
                    run = kNone;
                }
                levels[i] = ImplicitLevel(para, t);
                before = direction;
                break;
            }
        }
    }
    if (run != kNone) fill_neutrals(run, line.size, before == eos ? eos : embedding);
}

// The rest of L1, on the original types: whitespace and BNs before a segment or paragraph
// separator, or at the end of the line, return to the paragraph level.
void ResetWhitespace(const Line& line, std::uint8_t* levels) {
    const bool has_separators = line.Has(Bits(C::S, C::B));
    bool resetting = true;  // at the end of the line
    for (std::size_t i = line.size; i-- > 0;) {
        const C original = line.Original(i);
        if (original == C::WS || original == C::BN) {
            if (resetting) levels[i] = line.level;
        } else if (original == C::S || original == C::B) {
            resetting = true;  // the separator itself has been given the paragraph level
        } else {
            if (!has_separators) return;
            resetting = false;
        }
    }
}

// Levels as position sets, for either resolver's result.
class LevelSets {
public:
    explicit LevelSets(std::size_t n)
        : words_(bidi::WordsFor(n)), storage_(2 * words_), bits_{storage_.data(), storage_.data() + words_, words_} {}
    LevelSets(const LevelSets&) = delete;
    LevelSets& operator=(const LevelSets&) = delete;

    const LevelBits& bits() const { return bits_; }

    void Assign(const std::uint8_t* levels, std::size_t n) {
        std::fill(storage_.data(), storage_.data() + 2 * words_, Word{0});
        for (std::size_t i = 0; i < n; ++i) {
            const Word bit = Word{1} << (i % 64);
            if (levels[i] == 1) bits_.odd[i / 64] |= bit;
            if (levels[i] == 2) bits_.two[i / 64] |= bit;
        }
    }
    std::uint8_t LevelAt(std::size_t i) const {
        const unsigned shift = static_cast<unsigned>(i % 64);
        return static_cast<std::uint8_t>(((bits_.odd[i / 64] >> shift) & 1) | (((bits_.two[i / 64] >> shift) & 1) << 1));
    }

private:
    std::size_t words_;
    ScratchBuffer<Word, 2 * bidi::WordsFor(bidi::kStackLine)> storage_;
    LevelBits bits_;
};

// Canonical equivalents among the paired brackets: BD16 pairs U+2329 with U+3009 and U+3008
// with U+232A, as it compares canonical forms.
constexpr char32_t CanonicalBracket(char32_t cp) {
    return cp == 0x2329 ? 0x3008 : cp == 0x232A ? 0x3009 : cp;
}

bidi::BracketChar BracketCharOfCell(char32_t cell) {
    if (!IsKept(cell)) return bidi::BracketCharOfByte(static_cast<unsigned char>(cell));
    const char32_t cp = KeptCodePoint(cell);
    const PairedCodePoint b = PairedBracketOf(cp);
    return {b.type, CanonicalBracket(cp), CanonicalBracket(b.pair)};
}

// The per-character resolver on cells.
void ResolveCells(std::u32string_view cells, std::uint8_t para, std::uint8_t* levels) {
    const std::size_t n = cells.size();
    ScratchBuffer<BidiClass, bidi::kStackLine> original_buffer(n);
    ScratchBuffer<BidiClass, bidi::kStackLine> type_buffer(n);
    ScratchBuffer<bidi::BracketChar, bidi::kStackLine> bracket_buffer(n);
    BidiClass* originals = original_buffer.data();
    bidi::BracketChar* brackets = bracket_buffer.data();
    ClassSet present = 0;
    for (std::size_t i = 0; i < n; ++i) {
        originals[i] = BidiClassOfCell(cells[i]);
        brackets[i] = BracketCharOfCell(cells[i]);
        present |= Bit(originals[i]) | (brackets[i].type != BracketType::None ? bidi::kBracketBit : 0);
    }
    std::copy(originals, originals + n, type_buffer.data());
    Line line{originals, brackets, type_buffer.data(), n, para, present};
    bidi::ResolveLine(line, levels);
}

}  // namespace

void bidi::ResolveLine(Line& line, std::uint8_t* levels) {
    bidi::ResolveWeakTypes(line);
    if (line.Has(bidi::kBracketBit)) bidi::ResolveBracketPairs(line);
    ResolveNeutralsAndLevels(line, levels);
    ResetWhitespace(line, levels);
}

// The per-character resolver on bytes.
void bidi::ResolvePerByte(std::string_view text, std::uint8_t para, std::uint8_t* levels) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    ScratchBuffer<BidiClass, bidi::kStackLine> original_buffer(n);
    ScratchBuffer<BidiClass, bidi::kStackLine> type_buffer(n);
    ScratchBuffer<bidi::BracketChar, bidi::kStackLine> bracket_buffer(n);
    BidiClass* originals = original_buffer.data();
    ClassSet present = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const C c = bidi::kClassOfByte[bytes[i]];
        originals[i] = c;
        present |= Bit(c) | (bidi::IsBracket(bytes[i]) ? bidi::kBracketBit : 0);
    }
    std::copy(originals, originals + n, type_buffer.data());
    if (present & bidi::kBracketBit)
        for (std::size_t i = 0; i < n; ++i) bracket_buffer.data()[i] = bidi::BracketCharOfByte(bytes[i]);
    Line line{originals, bracket_buffer.data(), type_buffer.data(), n, para, present};
    bidi::ResolveLine(line, levels);
}

std::vector<std::uint8_t> ResolveLevels(std::string_view text, ParagraphDirection direction) {
    const std::uint8_t para = ParagraphLevel(direction);
    const std::size_t n = text.size();
    std::vector<std::uint8_t> levels(n, 0);
    if (n == 0) return levels;
    LevelSets sets(n);
    if (!bidi::ResolveBitParallel(reinterpret_cast<const unsigned char*>(text.data()), n, para, sets.bits())) {
        bidi::ResolvePerByte(text, para, levels.data());
        return levels;
    }
    for (std::size_t i = 0; i < n; ++i) levels[i] = sets.LevelAt(i);
    return levels;
}

void VisualOrderInto(ParagraphDirection direction, std::string_view text, char* out) {
    const std::uint8_t para = ParagraphLevel(direction);
    const std::size_t n = text.size();
    if (n == 0) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    LevelSets sets(n);
    if (!bidi::ResolveBitParallel(bytes, n, para, sets.bits())) {
        ScratchBuffer<std::uint8_t, bidi::kStackLine> levels(n);
        bidi::ResolvePerByte(text, para, levels.data());
        sets.Assign(levels.data(), n);
    }
    bidi::ReorderLine(bytes, n, para, sets.bits(), out);
}

std::string VisualOrder(ParagraphDirection direction, std::string_view text) {
    std::string out(text.size(), '\0');
    VisualOrderInto(direction, text, out.data());
    return out;
}

std::vector<std::uint8_t> ResolveLevels(std::u32string_view cells, ParagraphDirection direction) {
    std::vector<std::uint8_t> levels(cells.size(), 0);
    if (!cells.empty()) ResolveCells(cells, ParagraphLevel(direction), levels.data());
    return levels;
}

std::u32string VisualOrder(ParagraphDirection direction, std::u32string_view cells) {
    const std::size_t n = cells.size();
    ScratchBuffer<std::uint8_t, bidi::kStackLine> level_buffer(n);
    std::uint8_t* levels = level_buffer.data();
    if (n > 0) ResolveCells(cells, ParagraphLevel(direction), levels);
    // L2 as UAX #9 words it; the levels are at most 2 (see bidi_internal.h).
    std::u32string out(cells);
    for (std::uint8_t level = 2; level >= 1; --level) {
        for (std::size_t i = 0; i < n;) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < n && levels[end] >= level) ++end;
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end));
            std::reverse(levels + i, levels + end);
            i = end;
        }
    }
    return out;
}

}  // namespace lumo
