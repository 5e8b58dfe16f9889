#include "codec/run_reversal.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "codec/bidi_internal.h"
#include "codec/cp1255.h"

namespace lumo {
namespace {

// Walks the maximal runs of one class and reverses the non-Hebrew ones where they stand.
template <typename Text, typename IsHebrewAt>
void ReverseRuns(Text& out, IsHebrewAt isHebrewAt) {
    std::size_t start = 0;
    while (start < out.size()) {
        const bool hebrew = isHebrewAt(start);
        std::size_t end = start + 1;
        while (end < out.size() && isHebrewAt(end) == hebrew) ++end;
        if (!hebrew) {
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start),
                         out.begin() + static_cast<std::ptrdiff_t>(end));
        }
        start = end;
    }
}

bool IsHebrewByte(char c) { return IsHebrewClass(bidi::kClassOfByte[static_cast<unsigned char>(c)]); }

}  // namespace

std::string ReverseStr(std::string_view s) { return std::string(s.rbegin(), s.rend()); }
void ReverseInPlace(std::string& s) { std::reverse(s.begin(), s.end()); }

std::string ReverseRunsByClass(std::string_view s, std::span<const BidiClass> classes) {
    assert(classes.size() == s.size());
    std::string out(s);
    ReverseRuns(out, [&](std::size_t i) { return IsHebrewClass(classes[i]); });
    return out;
}

void ReverseNonHebrewRunsInPlace(std::string& s) {
    // Reversing a run keeps its class, so reading the classes while reversing is safe.
    const char* bytes = s.data();
    ReverseRuns(s, [bytes](std::size_t i) { return IsHebrewByte(bytes[i]); });
}

namespace {

// Calls place(i, a, b, hebrew) for every byte i of `s`, with [a, b) the run it belongs to,
// without a branch on the text: runs are short and many, so walking them mispredicts at every
// run. One pass from the right finds each byte's run end, the pass from the left its start.
template <typename Place>
void ForEachInRun(std::string_view s, Place place) {
    const std::size_t n = s.size();
    ScratchBuffer<std::size_t, bidi::kStackLine> run_end_buffer(n);
    ScratchBuffer<unsigned char, bidi::kStackLine> hebrew_buffer(n);
    std::size_t* run_end = run_end_buffer.data();
    unsigned char* hebrew = hebrew_buffer.data();
    std::size_t end = n;
    for (std::size_t i = n; i-- > 0;) {
        hebrew[i] = IsHebrewByte(s[i]);
        end = i + 1 < n && hebrew[i] == hebrew[i + 1] ? end : i + 1;
        run_end[i] = end;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        start = i > 0 && hebrew[i] == hebrew[i - 1] ? start : i;
        place(i, start, run_end[i], hebrew[i] != 0);
    }
}

}  // namespace

void ReverseNonHebrewRunsInto(std::string_view s, char* out) {
    // A byte of a non-Hebrew run [a, b) at i goes to a + b - 1 - i; a Hebrew byte stays.
    ForEachInRun(s, [&](std::size_t i, std::size_t a, std::size_t b, bool hebrew) { out[hebrew ? i : a + b - 1 - i] = s[i]; });
}

void FlipWidenInto(std::string_view s, char16_t* out, const std::array<char16_t, 256>& widen) {
    // A Hebrew byte at i goes to n-1-i; a byte of any other run [a, b) keeps its place within
    // the run, which moves to [n-b, n-a).
    const std::size_t n = s.size();
    ForEachInRun(s, [&](std::size_t i, std::size_t a, std::size_t b, bool hebrew) {
        out[hebrew ? n - 1 - i : n - b + (i - a)] = widen[static_cast<unsigned char>(s[i])];
    });
}

void ReverseInPlace(Cells& s) { std::reverse(s.begin(), s.end()); }

void ReverseNonHebrewRunsInPlace(Cells& s) {
    const char32_t* cells = s.data();
    ReverseRuns(s, [cells](std::size_t i) { return IsHebrewClass(BidiClassOfCell(cells[i])); });
}

std::string ReverseNonHebrewRuns(std::string_view s) {
    std::string out(s);
    ReverseNonHebrewRunsInPlace(out);
    return out;
}

}  // namespace lumo
