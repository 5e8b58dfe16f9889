#pragma once
// Internals of our UAX #9 implementation, shared by its files. Not part of the codec's
// interface.
//
//   visual_order.cpp   the driver, and the per-byte resolver's N1-N2, I1-I2 and L1
//   bidi_weak.cpp      the per-byte resolver's W1-W7
//   bidi_brackets.cpp  BD16 for both resolvers, N0 for the per-byte one
//   bidi_bits.cpp      the bit-parallel resolver, W1-L1 on position sets
//   bidi_reorder.cpp   L2
//
// The code page has no explicit embeddings, overrides or isolates, so X1-X10 leave one
// isolating run sequence: the whole line at the paragraph level, with sos = eos = the paragraph
// direction. Every phase works on that one sequence. It also bounds the levels: I1/I2 raise the
// paragraph level (0 or 1) by at most 2, so every resolved level is 0, 1 or 2.
//
// Two resolvers produce the same levels. The per-byte one states the rules one character at a
// time and handles every line. The bit-parallel one handles lines without BN, AL or AN, which
// is nearly every line typed on a drawing, at a fraction of the cost; a unit test checks that
// the two agree.
//
// Boundary neutrals stay in place (UAX #9 section 5.2, "Retaining BNs and Explicit Formatting
// Characters"): no rule changes a BN's type, and every rule looks through BNs as if they were
// absent, so they cannot influence any other character. The per-byte resolver gives each BN a
// level at the end (see visual_order.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/bidi_class.h"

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

// Storage for `n` elements: on the stack for lines of ordinary length, on the heap beyond.
// Nothing is initialised.
template <typename T, std::size_t N>
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t n) {
        if (n > N) {
            heap_.resize(n);
            data_ = heap_.data();
        }
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    T* data() { return data_; }
    const T* data() const { return data_; }

private:
    std::array<T, N> stack_;
    std::vector<T> heap_;
    T* data_ = stack_.data();
};

// Lines up to this many bytes are resolved without touching the heap.
inline constexpr std::size_t kStackLine = 256;

// ---- BD16, shared ----------------------------------------------------------------------------

struct BracketPair {
    std::size_t open, close;
};

// BD16: fed the brackets of a line (those whose current type is ON) in logical order, collects
// the bracket pairs sorted by opening position into `pairs`, which has room for one pair per
// two bytes of the line.
class BracketPairFinder {
public:
    explicit BracketPairFinder(BracketPair* pairs) : pairs_(pairs) {}
    // False once BD16 has stopped (its stack overflowed); feed nothing more then.
    bool Add(std::size_t position, unsigned char byte);
    std::size_t count() const { return count_; }

private:
    static constexpr std::size_t kStackDepth = 63;  // BD16's fixed capacity
    struct Opener {
        unsigned char closing;  // the byte that would close it (its Bidi_Paired_Bracket)
        std::size_t position;
    };
    std::array<Opener, kStackDepth> stack_;
    std::size_t depth_ = 0;
    BracketPair* pairs_;
    std::size_t count_ = 0;
};

// ---- The per-byte resolver -------------------------------------------------------------------

// One line being resolved. `types` starts as the class of each byte and is rewritten rule by
// rule; the original class is always at hand through kClassOfByte[bytes[i]].
struct Line {
    const unsigned char* bytes;
    BidiClass* types;
    std::size_t size;
    std::uint8_t level;  // paragraph embedding level, 0 or 1
    ClassSet present;    // classes occurring before W1, plus kBracketBit

    bool Has(ClassSet set) const { return (present & set) != 0; }
    BidiClass Direction() const { return (level & 1) ? BidiClass::R : BidiClass::L; }
    BidiClass Original(std::size_t i) const { return kClassOfByte[bytes[i]]; }
};

// W1-W7. Afterwards `types` holds only L, R, EN, AN, BN and the neutrals B, S, WS, ON.
void ResolveWeakTypes(Line& line);

// BD16 and N0: paired brackets take a strong direction from their content and context.
void ResolveBracketPairs(Line& line);

// The whole per-byte resolver: the level of every byte of `text` into `levels` (visual_order.cpp).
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
// BN, AL and AN, which it leaves to the per-byte resolver, share one.
enum Kind : std::uint8_t { kL, kR, kEN, kES, kCS, kET, kNSM, kWS, kSB, kBracket, kON, kPerByte, kKinds };
extern const std::array<std::uint8_t, 256> kKindOfByte;  // defined in bidi_class.cpp

// W1-W7, N0-N2, I1-I2 and L1 on position sets, writing `out`. Returns false, leaving `out`
// alone, when the line holds a kPerByte class and needs the per-byte resolver.
bool ResolveBitParallel(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& out);

// L2: writes the n bytes in visual order to `out`.
void ReorderLine(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& levels, char* out);

}  // namespace lumo::bidi
