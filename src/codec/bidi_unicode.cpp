// Bidi_Class and paired brackets of the characters a text keeps outside the code page. The
// tables are generated at build time from Debian's copy of the Unicode data (see
// cmake/bidi_tables.cmake), so the library carries them and reads no file.

#include <algorithm>
#include <array>

#include "codec/bidi_class.h"

namespace lumo {
namespace {

struct ClassRange {
    char32_t first, last;
    BidiClass cls;
};

struct BracketEntry {
    char32_t cp, pair;
    BracketType type;
};

#include "codec/bidi_tables.inc"

}  // namespace

BidiClass BidiClassOf(char32_t cp) {
    const auto* range = std::upper_bound(kListedClasses.begin(), kListedClasses.end(), cp,
                                         [](char32_t c, const ClassRange& r) { return c < r.first; });
    if (range != kListedClasses.begin() && cp <= (range - 1)->last) return (range - 1)->cls;
    for (const ClassRange& r : kDefaultClasses)
        if (cp >= r.first && cp <= r.last) return r.cls;
    return BidiClass::L;
}

PairedCodePoint PairedBracketOf(char32_t cp) {
    const auto* entry = std::lower_bound(kBrackets.begin(), kBrackets.end(), cp,
                                         [](const BracketEntry& e, char32_t c) { return e.cp < c; });
    if (entry == kBrackets.end() || entry->cp != cp) return {BracketType::None, 0};
    return {entry->type, entry->pair};
}

}  // namespace lumo
