#include "editors/reversed_line.h"

#include <vector>

namespace lumo::editors {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsCodeLetter(char16_t c) {
    switch (c) {
        case u'c': case u'C': case u'd': case u'D': case u'p': case u'P':
        case u'o': case u'O': case u'u': case u'U': case u'%':
            return true;
        default:
            return false;
    }
}

// The length of the unit that starts at `at`: a control code, a surrogate pair or one unit.
std::size_t UnitLength(std::u16string_view s, std::size_t at) {
    if (s[at] == u'%' && at + 2 < s.size() && s[at + 1] == u'%') {
        if (IsCodeLetter(s[at + 2])) return 3;
        if (at + 4 < s.size() && IsDigit(s[at + 2]) && IsDigit(s[at + 3]) && IsDigit(s[at + 4])) return 5;
    }
    const bool pair = s[at] >= 0xD800 && s[at] <= 0xDBFF && at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

// Where each unit of `s` ends, as the CAD program reads the codes: from the start.
std::vector<std::size_t> UnitEnds(std::u16string_view s) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < s.size(); at += UnitLength(s, at)) ends.push_back(at + UnitLength(s, at));
    return ends;
}

}  // namespace

std::u16string ReverseKeepingCodes(std::u16string_view line) {
    const std::vector<std::size_t> ends = UnitEnds(line);
    std::u16string reversed;
    reversed.reserve(line.size());
    std::vector<std::size_t> expected;  // the units' ends in the reversed line
    expected.reserve(ends.size());
    for (std::size_t k = ends.size(); k-- > 0;) {
        const std::size_t start = k == 0 ? 0 : ends[k - 1];
        reversed.append(line.substr(start, ends[k] - start));
        expected.push_back(reversed.size());
    }
    // The reversed line must read as the same units, or a second reversal would not undo it.
    if (UnitEnds(reversed) != expected) return std::u16string(line);
    return reversed;
}

}  // namespace lumo::editors
