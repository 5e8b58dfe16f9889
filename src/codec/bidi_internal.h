#pragma once
// Internals of our UAX #9 implementation, shared by its files. Not part of the codec's
// interface.
//
//   visual_order.cpp   the driver, and the per-character resolver's N1-N2, I1-I2 and L1
//   bidi_weak.cpp      the per-character resolver's W1-W7
//   bidi_brackets.cpp  BD16 for both resolvers, N0 for the per-character one
//   bidi_bits.cpp      the bit-parallel resolver, W1-L1 on position sets
//   bidi_reorder.cpp   L2
//   visual_order_cells.cpp  the driver for text with characters kept outside the code page
//
// A line has no explicit embeddings, overrides or isolates (the code page has none, and a kept
// control counts as BN or ON, see BidiClassOf), so X1-X10 leave one isolating run sequence: the whole line at the paragraph level, with sos = eos = the paragraph
// direction. Every phase works on that one sequence. It also bounds the levels: I1/I2 raise the
// paragraph level (0 or 1) by at most 2, so every resolved level is 0, 1 or 2.
//
// Two resolvers produce the same levels. The per-character one states the rules one character
// at a time and handles every line, kept characters included. The bit-parallel one handles lines without BN, AL or AN, which
// is nearly every line typed on a drawing, at a fraction of the cost; a unit test checks that
// the two agree.
//
// Boundary neutrals stay in place (UAX #9 section 5.2, "Retaining BNs and Explicit Formatting
// Characters"): no rule changes a BN's type, and every rule looks through BNs as if they were
// absent, so they cannot influence any other character. The per-character resolver gives each
// BN a level at the end (see visual_order.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/bidi_class.h"
#include "codec/scratch_buffer.h"

namespace lumo::bidi {

// Bidi_Class of every byte; defined in bidi_class.cpp.
extern const std::array<BidiClass, 256> kClassOfByte;

// Bidi_Paired_Bracket_Type and Bidi_Paired_Bracket of a byte (BidiBrackets.txt).
constexpr PairedBracket BracketOf(unsigned char byte) {
    switch (byte) {
        case '(': return {BracketType::Open, ')'};
        case ')': return {BracketType::Close, '('};
        case '[': return {BracketType::Open, ']'};
        case ']': return {BracketType::Close, '['};
        case '{': return {BracketType::Open, '}'};
        case '}': return {BracketType::Close, '{'};
        default: return {BracketType::None, 0};
    }
}
constexpr bool IsBracket(unsigned char byte) { return BracketOf(byte).type != BracketType::None; }

// A set of classes as a bit mask, so a phase can be skipped when the line has nothing for it.
using ClassSet = std::uint32_t;
constexpr ClassSet Bit(BidiClass c) { return ClassSet{1} << static_cast<unsigned>(c); }
template <typename... C>
constexpr ClassSet Bits(C... c) { return (Bit(c) | ...); }
// Not a class: set in a line's ClassSet when some byte is a paired bracket.
inline constexpr ClassSet kBracketBit = ClassSet{1} << 31;

// Lines up to this many bytes are resolved without touching the heap.
inline constexpr std::size_t kStackLine = 256;

// ---- BD16, shared ----------------------------------------------------------------------------

struct BracketPair {
    std::size_t open, close;
};

// A paired bracket as BD16 compares them: its own code point and the one that pairs with it,
// both taken to their canonical form (U+2329 and U+232A are U+3008 and U+3009).
struct BracketChar {
    BracketType type = BracketType::None;
    char32_t self = 0;
    char32_t pair = 0;
};
constexpr BracketChar BracketCharOfByte(unsigned char byte) {
    const PairedBracket b = BracketOf(byte);
    return {b.type, byte, b.pair};
}

// BD16: fed the brackets of a line (those whose current type is ON) in logical order, collects
// the bracket pairs sorted by opening position into `pairs`, which has room for one pair per
// two characters of the line.
class BracketPairFinder {
public:
    explicit BracketPairFinder(BracketPair* pairs) : pairs_(pairs) {}
    // False once BD16 has stopped (its stack overflowed); feed nothing more then.
    bool Add(std::size_t position, const BracketChar& bracket);
    std::size_t count() const { return count_; }

private:
    static constexpr std::size_t kStackDepth = 63;  // BD16's fixed capacity
    struct Opener {
        char32_t closing;  // what would close it (its Bidi_Paired_Bracket)
        std::size_t position;
    };
    std::array<Opener, kStackDepth> stack_;
    std::size_t depth_ = 0;
    BracketPair* pairs_;
    std::size_t count_ = 0;
};

// ---- The per-character resolver -------------------------------------------------------------------

// One line being resolved. `types` starts as the original class of each character and is
// rewritten rule by rule; `originals` keeps the original classes, and `brackets` the paired
// bracket of each character (null when the line has none).
struct Line {
    const BidiClass* originals;
    const BracketChar* brackets;
    BidiClass* types;
    std::size_t size;
    std::uint8_t level;  // paragraph embedding level, 0 or 1
    ClassSet present;    // classes occurring before W1, plus kBracketBit

    bool Has(ClassSet set) const { return (present & set) != 0; }
    BidiClass Direction() const { return (level & 1) ? BidiClass::R : BidiClass::L; }
    BidiClass Original(std::size_t i) const { return originals[i]; }
};

// W1-W7. Afterwards `types` holds only L, R, EN, AN, BN and the neutrals B, S, WS, ON.
void ResolveWeakTypes(Line& line);

// BD16 and N0: paired brackets take a strong direction from their content and context.
void ResolveBracketPairs(Line& line);

// The per-character resolver from W1 on: the level of every character of `line` into `levels`
// (visual_order.cpp). `line.types` must start as a copy of `line.originals`.
void ResolveLine(Line& line, std::uint8_t* levels);

// The per-character resolver on a line of Windows-1255 bytes.
void ResolvePerByte(std::string_view text, std::uint8_t para, std::uint8_t* levels);

// ---- Position sets ---------------------------------------------------------------------------

// Positions of a line as bits: bit k % 64 of word k / 64 stands for byte k. Bits at and beyond
// the line's length are always 0.
using Word = std::uint64_t;
constexpr std::size_t WordsFor(std::size_t n) { return (n + 63) / 64; }

constexpr Word ByteSwap(Word x) {
#if defined(__GNUC__)
    return __builtin_bswap64(x);
#else
    x = ((x >> 8) & 0x00FF00FF00FF00FF) | ((x & 0x00FF00FF00FF00FF) << 8);
    x = ((x >> 16) & 0x0000FFFF0000FFFF) | ((x & 0x0000FFFF0000FFFF) << 16);
    return (x >> 32) | (x << 32);
#endif
}

// Resolved levels (0, 1 or 2) as two position sets: `odd` holds level 1, `two` level 2.
struct LevelBits {
    Word* odd;
    Word* two;
    std::size_t words;
};

// What the bit-parallel resolver sorts each byte into. The classes it resolves get a set each
// (S and B share one: the rules treat them alike); brackets, which are ON, get their own; and
// BN, AL and AN, which it leaves to the per-character resolver, share one.
enum Kind : std::uint8_t { kL, kR, kEN, kES, kCS, kET, kNSM, kWS, kSB, kBracket, kON, kPerByte, kKinds };
extern const std::array<std::uint8_t, 256> kKindOfByte;  // defined in bidi_class.cpp

// W1-W7, N0-N2, I1-I2 and L1 on position sets, writing `out`. Returns false, leaving `out`
// alone, when the line holds a kPerByte class and needs the per-character resolver.
bool ResolveBitParallel(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& out);

// L2: writes the n bytes in visual order to `out`.
void ReorderLine(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& levels, char* out);

}  // namespace lumo::bidi
