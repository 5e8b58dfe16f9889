// The bit-parallel resolver: UAX #9 W1-W7, N0-N2, I1-I2 and L1 on position sets, for lines
// without BN, AL or AN (see bidi_internal.h).
//
// Each byte is sorted into a set of positions by its kind (one bit per byte; LevelBits' layout).
// A rule about a character's neighbours then becomes a shift of a whole set, and a rule that
// walks along the line to the nearest character of some kind ("the first strong type before
// it", "the number after a run of terminators") becomes one addition per word: the carry does
// the walk (FillUp); walking the other way (FillDown), where no carry runs, takes six doubling
// steps per word. An 80-byte line is two words, so once the bytes are sorted each rule costs a few word operations
// and no branch depends on the text.
//
// W2 and W3 have nothing to do (no AL); W6 needs no work, as whatever is not L, R or EN after
// W5 is neutral.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LUMO_BIDI_SSE2 1
#endif

#include "codec/bidi_internal.h"

namespace lumo::bidi {
namespace {

constexpr Word kAllOnes = ~Word{0};

// Rows of a line's working storage: one set per Kind, then the sets the rules need besides.
enum WorkRow : unsigned { kValid = kKinds, kNeutral, kT1, kT2, kT3, kRows };

// Sets bit k of rows[kKindOfByte[bytes[k]]] for every k < n; the rows start at zero.
void SortIntoRows(const unsigned char* bytes, std::size_t n, Word* const* rows) {
#if defined(LUMO_BIDI_SSE2)
    // Sixteen bytes at a time: look up their kinds into two words, compare the sixteen kinds
    // with each kind at once, and collect one bit per byte. (Building the vector from registers
    // rather than from a stored array of kinds avoids a store-to-load stall.)
    constexpr Word kNoKind = 0xFF;  // pads the last block; no kind has this value
    for (std::size_t word = 0; word * 64 < n; ++word) {
        // A word's bits of every kind gather in registers over its four blocks: a store per
        // block would wait on the one before.
        Word bits[kKinds] = {};
        for (std::size_t block = word * 4; block < word * 4 + 4 && block * 16 < n; ++block) {
            Word half[2] = {0, 0};
            for (std::size_t j = 0; j < 16; ++j) {
                const std::size_t k = block * 16 + j;
                const Word kind = k < n ? kKindOfByte[bytes[k]] : kNoKind;
                half[j / 8] |= kind << (8 * (j % 8));
            }
            const __m128i v = _mm_set_epi64x(static_cast<long long>(half[1]), static_cast<long long>(half[0]));
            const unsigned shift = static_cast<unsigned>(block % 4) * 16;
            for (unsigned kind = 0; kind < kKinds; ++kind) {
                const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kind))));
                bits[kind] |= static_cast<Word>(static_cast<unsigned>(mask)) << shift;
            }
        }
        for (unsigned kind = 0; kind < kKinds; ++kind) rows[kind][word] = bits[kind];
    }
#else
    for (std::size_t k = 0; k < n; ++k) rows[kKindOfByte[bytes[k]]][k / 64] |= Word{1} << (k % 64);
#endif
}

// out[i] = x[i - 1]: each position sees its left neighbour.
void ShiftUp(const Word* x, std::size_t words, Word* out) {
    Word carry = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const Word v = x[w];
        out[w] = (v << 1) | carry;
        carry = v >> 63;
    }
}

// out[i] = x[i + 1]: each position sees its right neighbour.
void ShiftDown(const Word* x, std::size_t words, Word* out) {
    Word carry = 0;
    for (std::size_t w = words; w-- > 0;) {
        const Word v = x[w];
        out[w] = (v >> 1) | (carry << 63);
        carry = v & 1;
    }
}

// The walk to the left. out[i] = g[i-1] | (p[i-1] & out[i-1]), out[0] = carry_in: position i
// is set when, going left from i, the first position outside `p` is in `g` (or the walk runs
// off the start and carry_in is set). That is the carry into bit i of (p | g) + g.
void FillUp(const Word* g, const Word* p, bool carry_in, std::size_t words, Word* out) {
    Word carry = carry_in ? 1 : 0;
    for (std::size_t w = 0; w < words; ++w) {
        const Word x = p[w] | g[w];
        const Word y = g[w];
        const Word partial = x + y;
        const Word sum = partial + carry;
        out[w] = sum ^ x ^ y;
        carry = (partial < x || sum < partial) ? 1 : 0;
    }
}

// A line's bytes sorted into sets, and the sets' operations that need to know its length.
class Sets {
public:
    Sets(const unsigned char* bytes, std::size_t n) : n_(n), words_(WordsFor(n)), storage_(kRows * words_) {
        Word* base = storage_.data();
        std::fill(base, base + kRows * words_, Word{0});
        for (unsigned r = 0; r < kRows; ++r) rows_[r] = base + r * words_;
        for (std::size_t w = 0; w < words_; ++w) {
            const std::size_t bits = n - w * 64;
            rows_[kValid][w] = bits >= 64 ? kAllOnes : (Word{1} << bits) - 1;
        }
        SortIntoRows(bytes, n, rows_);
    }
    Sets(const Sets&) = delete;
    Sets& operator=(const Sets&) = delete;

    Word* operator[](unsigned row) { return rows_[row]; }
    std::size_t size() const { return n_; }
    std::size_t words() const { return words_; }

    bool Empty(unsigned row) const {
        Word any = 0;
        for (std::size_t w = 0; w < words_; ++w) any |= rows_[row][w];
        return any == 0;
    }

    // The walk to the right, the mirror of FillUp: out[i] = g[i+1] | (p[i+1] & out[i+1]),
    // out[n-1] = carry_in. No carry runs that way, so within a word the recurrence is solved by
    // doubling (after the step of width s, a[i] tells whether the walk from i ends in `g`
    // within s positions of the word, b[i] whether it passes them all, or every position to
    // the word's top), then joined to the word above.
    void FillDown(const Word* g, const Word* p, bool carry_in, Word* out) const {
        const std::size_t last_word = (n_ - 1) / 64;
        Word above = 0;  // out at the first position of the word above
        for (std::size_t w = words_; w-- > 0;) {
            const Word next_g = w + 1 < words_ ? g[w + 1] : 0;
            const Word next_p = w + 1 < words_ ? p[w + 1] : 0;
            Word a = (g[w] >> 1) | (next_g << 63);
            Word b = (p[w] >> 1) | (next_p << 63);
            if (carry_in && w == last_word) a |= Word{1} << ((n_ - 1) % 64);
            for (unsigned shift = 1; shift < 64; shift <<= 1) {
                a |= b & (a >> shift);
                b &= (b >> shift) | ~(kAllOnes >> shift);  // a walk may pass the word's top
            }
            out[w] = a | (above ? b : 0);
            above = out[w] & 1;
        }
    }

    // Whether `row` has a position in [begin, end).
    bool Any(unsigned row, std::size_t begin, std::size_t end) const {
        for (std::size_t w = begin / 64; w * 64 < end; ++w) {
            Word x = rows_[row][w];
            if (w == begin / 64) x &= kAllOnes << (begin % 64);
            if (end - w * 64 < 64) x &= (Word{1} << (end - w * 64)) - 1;
            if (x) return true;
        }
        return false;
    }

    // The last position before `end` in any of rows a, b, c; `end` if there is none.
    std::size_t LastBefore(std::size_t end, unsigned a, unsigned b, unsigned c) const {
        for (std::size_t w = WordsFor(end); w-- > 0;) {
            Word x = rows_[a][w] | rows_[b][w] | rows_[c][w];
            if (end - w * 64 < 64) x &= (Word{1} << (end - w * 64)) - 1;
            if (x) return w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(x));
        }
        return end;
    }

    bool Test(unsigned row, std::size_t i) const { return (rows_[row][i / 64] >> (i % 64)) & 1; }
    void Set(unsigned row, std::size_t i) { rows_[row][i / 64] |= Word{1} << (i % 64); }
    void Clear(unsigned row, std::size_t i) { rows_[row][i / 64] &= ~(Word{1} << (i % 64)); }

private:
    std::size_t n_;
    std::size_t words_;
    ScratchBuffer<Word, kRows * WordsFor(kStackLine)> storage_;
    Word* rows_[kRows];
};

// BD16 and N0. Brackets are neutral until a pair is resolved, then join L or R.
void ResolveBracketPairs(const unsigned char* bytes, Sets& s, bool embedding_r) {
    ScratchBuffer<BracketPair, kStackLine / 2> pair_buffer(s.size() / 2);
    BracketPairFinder finder(pair_buffer.data());
    const Word* brackets = s[kBracket];
    for (std::size_t w = 0; w < s.words(); ++w) {
        bool more = true;
        for (Word x = brackets[w]; x != 0 && more; x &= x - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(x));
            more = finder.Add(i, BracketCharOfByte(bytes[i]));
        }
        if (!more) break;
    }
    for (std::size_t p = 0; p < finder.count(); ++p) {
        const auto [open, close] = pair_buffer.data()[p];
        // EN counts as R, inside the pair and before it.
        const bool l_inside = s.Any(kL, open + 1, close);
        const bool r_inside = s.Any(kR, open + 1, close) || s.Any(kEN, open + 1, close);
        bool to_r;
        if (embedding_r ? r_inside : l_inside) {
            to_r = embedding_r;  // N0 b: the embedding direction inside
        } else if (embedding_r ? l_inside : r_inside) {
            // N0 c: only the opposite direction inside. It wins (c 1) when the first strong
            // type before the pair, or sos, has it too; else the embedding direction (c 2).
            const std::size_t before = s.LastBefore(open, kL, kR, kEN);
            to_r = before == open ? embedding_r : !s.Test(kL, before);
        } else {
            continue;  // N0 d: no strong type inside
        }
        // The bracket, and the marks that follow it (they took its ON in W1), join that side.
        for (std::size_t at : {open, close}) {
            do {
                s.Clear(kNeutral, at);
                s.Set(to_r ? kR : kL, at);
            } while (++at < s.size() && s.Test(kNSM, at));
        }
    }
}

}  // namespace

bool ResolveBitParallel(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& out) {
    Sets s(bytes, n);
    if (!s.Empty(kPerByte)) return false;
    const std::size_t words = s.words();
    Word* l = s[kL];
    Word* r = s[kR];
    Word* en = s[kEN];
    Word* t1 = s[kT1];
    Word* t2 = s[kT2];
    Word* t3 = s[kT3];
    const bool sos_r = para & 1;  // sos and eos: the paragraph direction

    // With nothing right-to-left in a left-to-right paragraph every rule ends in level 0.
    if (!sos_r && s.Empty(kR)) {
        std::fill(out.odd, out.odd + words, Word{0});
        std::fill(out.two, out.two + words, Word{0});
        return true;
    }

    // W1: a mark takes the type of the character before it (sos at the start). Walking left
    // through marks, a mark ends at L, R, EN, ES, CS or ET and joins that set; otherwise it ends
    // at a neutral, or a bracket, and stays out of them all, which makes it neutral. It never
    // joins WS or SB, which L1 reads with the original types.
    if (!s.Empty(kNSM)) {
        for (unsigned kind : {kL, kR, kEN, kES, kCS, kET}) {
            const bool from_sos = kind == (sos_r ? kR : kL);
            FillUp(s[kind], s[kNSM], from_sos, words, t1);
            for (std::size_t w = 0; w < words; ++w) s[kind][w] |= s[kNSM][w] & t1[w];
        }
    }

    if (!s.Empty(kEN)) {
        // W4: a separator between two ENs (ES or CS) becomes EN. Neighbours, so shifts.
        ShiftUp(en, words, t1);
        ShiftDown(en, words, t2);
        for (std::size_t w = 0; w < words; ++w) en[w] |= (s[kES][w] | s[kCS][w]) & t1[w] & t2[w];
        // W5: a run of ETs next to an EN becomes EN: walk from each ET through ETs, both ways.
        if (!s.Empty(kET)) {
            FillUp(en, s[kET], false, words, t1);
            s.FillDown(en, s[kET], false, t2);
            for (std::size_t w = 0; w < words; ++w) en[w] |= s[kET][w] & (t1[w] | t2[w]);
        }
        // W7: an EN whose walk left through non-strong positions ends at L (or sos L) is L.
        for (std::size_t w = 0; w < words; ++w) t1[w] = s[kValid][w] & ~(l[w] | r[w]);
        FillUp(l, t1, !sos_r, words, t2);
        for (std::size_t w = 0; w < words; ++w) {
            const Word to_l = en[w] & t2[w];
            l[w] |= to_l;
            en[w] &= ~to_l;
        }
    }
    Word* neutral = s[kNeutral];
    for (std::size_t w = 0; w < words; ++w) neutral[w] = s[kValid][w] & ~(l[w] | r[w] | en[w]);

    if (!s.Empty(kBracket)) ResolveBracketPairs(bytes, s, sos_r);

    // N1/N2: a neutral takes the direction found by walking both ways through neutrals when the
    // two agree (EN counts as R; a walk may end at sos or eos), the embedding direction if not.
    for (std::size_t w = 0; w < words; ++w) t3[w] = r[w] | en[w];
    FillUp(t3, neutral, sos_r, words, t1);  // R before
    s.FillDown(t3, neutral, sos_r, t2);     // R after
    // I1/I2: at level 0, R goes up one and EN two; at level 1, L and EN go up one.
    for (std::size_t w = 0; w < words; ++w) {
        if (!sos_r) {
            out.odd[w] = r[w] | (neutral[w] & t1[w] & t2[w]);
            out.two[w] = en[w];
        } else {
            const Word neutral_l = neutral[w] & ~t1[w] & ~t2[w];
            out.odd[w] = r[w] | (neutral[w] & ~neutral_l);
            out.two[w] = l[w] | en[w] | neutral_l;
        }
    }

    // L1: separators, and whitespace whose walk right through whitespace ends at a separator
    // or the end of the line, go to the paragraph level. Without separators that is just the
    // whitespace after the last other byte.
    Word* reset = t1;
    if (!s.Empty(kSB)) {
        s.FillDown(s[kSB], s[kWS], true, t2);
        for (std::size_t w = 0; w < words; ++w) reset[w] = s[kSB][w] | (s[kWS][w] & t2[w]);
    } else {
        for (std::size_t w = 0; w < words; ++w) t2[w] = s[kValid][w] & ~s[kWS][w];
        const std::size_t last = s.LastBefore(n, kT2, kT2, kT2);
        const std::size_t from = last == n ? 0 : last + 1;
        for (std::size_t w = 0; w < words; ++w) {
            const Word above = from <= w * 64 ? kAllOnes : from - w * 64 >= 64 ? 0 : kAllOnes << (from - w * 64);
            reset[w] = s[kWS][w] & above;
        }
    }
    for (std::size_t w = 0; w < words; ++w) {
        out.two[w] &= ~reset[w];
        out.odd[w] = sos_r ? out.odd[w] | reset[w] : out.odd[w] & ~reset[w];
    }
    return true;
}

}  // namespace lumo::bidi
