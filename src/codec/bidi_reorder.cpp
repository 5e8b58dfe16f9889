// UAX #9 L2 for a line whose levels are all 0, 1 or 2 (see bidi_internal.h), from the levels as
// position sets.
//
// L2 reverses every maximal run at level 2 or higher, then every maximal run at level 1 or
// higher. So a run [a, b) of levels >= 1 ends up mirrored in place, and inside it each run
// [c, d) at level 2, reversed twice, keeps its inner order as a block that lands at
// [a + b - d, a + b - c). Copying whole runs to those places costs a branch per run rather
// than per byte.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "codec/bidi_internal.h"

namespace lumo::bidi {
namespace {

// The first position in [from, end) whose bit in `bits` equals `value`, or `end`.
std::size_t Find(const Word* bits, std::size_t from, std::size_t end, bool value) {
    while (from < end) {
        const std::size_t w = from / 64;
        Word x = value ? bits[w] : ~bits[w];
        x &= ~Word{0} << (from % 64);
        if (x) return std::min(end, w * 64 + static_cast<std::size_t>(std::countr_zero(x)));
        from = (w + 1) * 64;
    }
    return end;
}

// Calls visit(begin, end) for every maximal run of set bits within [from, end).
template <typename Visit>
void ForEachRun(const Word* bits, std::size_t from, std::size_t end, Visit visit) {
    for (std::size_t begin = Find(bits, from, end, true); begin < end; begin = Find(bits, from, end, true)) {
        from = Find(bits, begin, end, false);
        visit(begin, from);
    }
}

// std::reverse_copy, eight bytes at a time.
void ReverseCopy(const char* first, const char* last, char* out) {
    for (; last - first >= 8; last -= 8, out += 8) {
        Word w;
        std::memcpy(&w, last - 8, sizeof w);
        w = ByteSwap(w);
        std::memcpy(out, &w, sizeof w);
    }
    while (last != first) *out++ = *--last;
}

}  // namespace

void ReorderLine(const unsigned char* bytes, std::size_t n, std::uint8_t para, const LevelBits& levels, char* out) {
    const char* in = reinterpret_cast<const char*>(bytes);
    // Level-2 runs inside the run [a, b) of levels >= 1 go back to logical order.
    auto restore_level_two = [&](std::size_t a, std::size_t b) {
        ForEachRun(levels.two, a, b, [&](std::size_t c, std::size_t d) { std::memcpy(out + a + b - d, in + c, d - c); });
    };
    if (para & 1) {
        // Every level is 1 or 2: the whole line is one run.
        ReverseCopy(in, in + n, out);
        restore_level_two(0, n);
        return;
    }
    std::memcpy(out, in, n);
    ScratchBuffer<Word, WordsFor(kStackLine)> raised_buffer(levels.words);
    Word* raised = raised_buffer.data();
    for (std::size_t w = 0; w < levels.words; ++w) raised[w] = levels.odd[w] | levels.two[w];
    ForEachRun(raised, 0, n, [&](std::size_t a, std::size_t b) {
        ReverseCopy(in + a, in + b, out + a);
        restore_level_two(a, b);
    });
}

}  // namespace lumo::bidi
