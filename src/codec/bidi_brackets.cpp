// Paired brackets: UAX #9 BD16 for both resolvers, and N0 for the per-character one (run after
// W1-W7, before N1/N2). Within the code page the pairs are ( ), [ ] and { }.

#include <cstddef>

#include "codec/bidi_internal.h"

namespace lumo::bidi {

bool BracketPairFinder::Add(std::size_t position, const BracketChar& bracket) {
    if (bracket.type == BracketType::Open) {
        // Out of room: BD16 stops looking for pairs. Pairs already closed stay paired, as in
        // the reference implementation; brackets still open stay unpaired.
        if (depth_ == kStackDepth) return false;
        stack_[depth_++] = {bracket.pair, position};
        return true;
    }
    // A closer matches the nearest opener of its kind, dropping the openers above it; with no
    // match it is ignored and the stack left alone.
    for (std::size_t d = depth_; d-- > 0;) {
        if (stack_[d].closing != bracket.self) continue;
        // Keep the list sorted by opening position: an enclosing pair closes after the pairs
        // inside it, so it moves in front of them.
        std::size_t k = count_++;
        for (; k > 0 && pairs_[k - 1].open > stack_[d].position; --k) pairs_[k] = pairs_[k - 1];
        pairs_[k] = {stack_[d].position, position};
        depth_ = d;
        break;
    }
    return true;
}

namespace {

using C = BidiClass;

// The strong direction a type gives N0: EN and AN count as R. ON stands for "none".
C StrongDirection(C t) {
    switch (t) {
        case C::L: return C::L;
        case C::R:
        case C::EN:
        case C::AN: return C::R;
        default: return C::ON;
    }
}

// N0 b/c: the strong direction inside the pair that matches the embedding direction wins;
// failing that, any opposite direction found; ON if there is no strong type inside.
C DirectionInside(const Line& line, std::size_t open, std::size_t close, C embedding) {
    C found = C::ON;
    for (std::size_t k = open + 1; k < close; ++k) {
        const C d = StrongDirection(line.types[k]);
        if (d == embedding) return d;
        if (d != C::ON) found = d;
    }
    return found;
}

// N0 c: the first strong direction before the opening bracket, or sos.
C DirectionBefore(const Line& line, std::size_t open, C sos) {
    for (std::size_t k = open; k-- > 0;) {
        const C d = StrongDirection(line.types[k]);
        if (d != C::ON) return d;
    }
    return sos;
}

// Marks that followed a bracket took its ON in W1; they follow the bracket's new direction too.
void SetBracketAndItsMarks(Line& line, std::size_t position, C direction) {
    line.types[position] = direction;
    for (std::size_t k = position + 1; k < line.size; ++k) {
        const C original = line.Original(k);
        if (original == C::BN) continue;
        if (original != C::NSM) break;
        line.types[k] = direction;
    }
}

}  // namespace

void ResolveBracketPairs(Line& line) {
    ScratchBuffer<BracketPair, kStackLine / 2> pair_buffer(line.size / 2);
    BracketPair* pairs = pair_buffer.data();
    BracketPairFinder finder(pairs);
    for (std::size_t i = 0; i < line.size; ++i) {
        // Only characters whose current type is ON count as brackets.
        const BracketChar& bracket = line.brackets[i];
        if (bracket.type != BracketType::None && line.types[i] == C::ON && !finder.Add(i, bracket)) break;
    }
    const std::size_t count = finder.count();

    // Pairs are resolved in the order of their opening brackets, each seeing the directions
    // given to the pairs before it.
    const C embedding = line.Direction();
    const C sos = embedding;
    for (std::size_t p = 0; p < count; ++p) {
        const auto [open, close] = pairs[p];
        const C inside = DirectionInside(line, open, close, embedding);
        if (inside == C::ON) continue;  // N0 d: no strong type inside, leave the pair to N1/N2
        C direction = embedding;        // N0 b, and N0 c 2
        if (inside != embedding && DirectionBefore(line, open, sos) == inside)
            direction = inside;  // N0 c 1: opposite direction inside and before
        SetBracketAndItsMarks(line, open, direction);
        SetBracketAndItsMarks(line, close, direction);
    }
}

}  // namespace lumo::bidi
