#include "codec/run_reversal.h"

#include <algorithm>
#include <cassert>

namespace lumo {
namespace {

// Walks the maximal runs of one class and reverses the non-Hebrew ones where they stand.
template <typename IsHebrewAt>
std::string ReverseRuns(std::string_view s, IsHebrewAt isHebrewAt) {
    std::string out(s);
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
    return out;
}

}  // namespace

std::string ReverseStr(std::string_view s) { return std::string(s.rbegin(), s.rend()); }

std::string ReverseRunsByClass(std::string_view s, std::span<const BidiClass> classes) {
    assert(classes.size() == s.size());
    return ReverseRuns(s, [&](std::size_t i) { return IsHebrewClass(classes[i]); });
}

std::string ReverseNonHebrewRuns(std::string_view s) {
    return ReverseRuns(s, [&](std::size_t i) { return IsHebrewClass(BidiClassOfByte(static_cast<unsigned char>(s[i]))); });
}

}  // namespace lumo
