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

void ReverseNonHebrewRunsInPlace(std::span<char> s) {
    // Reversing a run keeps its class, so reading the classes while reversing is safe.
    const char* bytes = s.data();
    ReverseRuns(s, [bytes](std::size_t i) { return IsHebrewByte(bytes[i]); });
}

void ReverseNonHebrewRunsInPlace(std::string& s) { ReverseNonHebrewRunsInPlace(std::span<char>(s)); }

void FlipWidenInto(std::string_view s, char16_t* out) {
    for (std::size_t end = s.size(); end > 0;) {
        const bool hebrew = IsHebrewByte(s[end - 1]);
        std::size_t start = end - 1;
        while (start > 0 && IsHebrewByte(s[start - 1]) == hebrew) --start;
        if (hebrew) {
            for (std::size_t k = end; k-- > start;) *out++ = WidenByte(static_cast<unsigned char>(s[k]));
        } else {
            for (std::size_t k = start; k < end; ++k) *out++ = WidenByte(static_cast<unsigned char>(s[k]));
        }
        end = start;
    }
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
