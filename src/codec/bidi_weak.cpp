// Resolving weak types, UAX #9 rules W1-W7, over the line's single isolating run sequence.
// BNs keep their type and are looked through (UAX #9 section 5.2): "the previous character" and
// "the next character" below always mean the nearest one that is not BN.

#include <cstddef>

#include "codec/bidi_internal.h"

namespace lumo::bidi {
namespace {

using C = BidiClass;

// W1: a non-spacing mark takes the type of the character before it, or sos at the start.
// (No isolate initiator or PDI exists in the code page, so the ON case never arises.)
void ResolveNonSpacingMarks(Line& line, C sos) {
    C prev = sos;
    for (std::size_t i = 0; i < line.size; ++i) {
        C& t = line.types[i];
        if (t == C::BN) continue;
        if (t == C::NSM)
            t = prev;
        else
            prev = t;
    }
}

// W2: a European number after an Arabic letter (nearest strong type) becomes an Arabic number.
// W3: then AL becomes R. Neither type exists in Windows-1255; the rules are kept so the resolver
// stays a faithful UAX #9 for every class it declares.
void ResolveArabicContext(Line& line, C sos) {
    C last_strong = sos;
    for (std::size_t i = 0; i < line.size; ++i) {
        C& t = line.types[i];
        switch (t) {
            case C::L:
            case C::R: last_strong = t; break;
            case C::AL: last_strong = t; t = C::R; break;
            case C::EN:
                if (last_strong == C::AL) t = C::AN;
                break;
            default: break;
        }
    }
}

std::size_t NextNonBn(const Line& line, std::size_t i) {
    while (i < line.size && line.types[i] == C::BN) ++i;
    return i;
}

// W4: a single ES between two ENs becomes EN; a single CS between two numbers of the same type
// takes that type. "Single" holds automatically: if two separators are adjacent, the neighbour
// of each is a separator, not a number.
void ResolveSeparators(Line& line) {
    C prev = C::ON;  // nothing numeric before the start
    for (std::size_t i = 0; i < line.size; ++i) {
        C& t = line.types[i];
        if (t == C::BN) continue;
        if ((t == C::ES && prev == C::EN) || (t == C::CS && (prev == C::EN || prev == C::AN))) {
            const std::size_t j = NextNonBn(line, i + 1);
            if (j < line.size && line.types[j] == prev) t = prev;
        }
        prev = t;
    }
}

// W5: a sequence of ETs next to an EN becomes ENs. BNs inside the sequence do not break it.
void ResolveTerminators(Line& line) {
    C prev = C::ON;
    std::size_t i = 0;
    while (i < line.size) {
        const C t = line.types[i];
        if (t != C::ET) {
            if (t != C::BN) prev = t;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < line.size && (line.types[end] == C::ET || line.types[end] == C::BN)) ++end;
        if (prev == C::EN || (end < line.size && line.types[end] == C::EN)) {
            for (std::size_t k = i; k < end; ++k)
                if (line.types[k] == C::ET) line.types[k] = C::EN;
            prev = C::EN;
        } else {
            prev = C::ET;
        }
        i = end;
    }
}

// W6: the separators and terminators left over become ON.
// W7: an EN whose nearest strong type (or sos) is L becomes L.
// One pass does both: W6 creates no strong type, so it cannot change what W7 sees.
void ResolveLeftoversAndEuropeanNumbers(Line& line, C sos) {
    C last_strong = sos;
    for (std::size_t i = 0; i < line.size; ++i) {
        C& t = line.types[i];
        switch (t) {
            case C::ES:
            case C::ET:
            case C::CS: t = C::ON; break;
            case C::L:
            case C::R: last_strong = t; break;
            case C::EN:
                if (last_strong == C::L) t = C::L;
                break;
            default: break;
        }
    }
}

}  // namespace

void ResolveWeakTypes(Line& line) {
    const C sos = line.Direction();
    ClassSet present = line.present;
    if (present & Bit(C::NSM)) {
        ResolveNonSpacingMarks(line, sos);
        // A mark may now carry any type that occurs before it, or sos's.
        present |= Bit(sos);
    }
    if (present & Bit(C::AL)) {
        ResolveArabicContext(line, sos);
        present |= Bits(C::R, C::AN);
    }
    const ClassSet numbers = Bits(C::EN, C::AN);
    if ((present & Bits(C::ES, C::CS)) && (present & numbers)) ResolveSeparators(line);
    if ((present & Bit(C::ET)) && (present & Bit(C::EN))) ResolveTerminators(line);
    if (present & Bits(C::ES, C::ET, C::CS, C::EN)) ResolveLeftoversAndEuropeanNumbers(line, sos);
}

}  // namespace lumo::bidi
