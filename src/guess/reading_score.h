#pragma once
// How well a decoded text reads as a drafter's Hebrew: its Hebrew words by the letter model,
// and the shape of what lies between them (spaces at the ends, digits glued to letters,
// numbers that start with a zero, brackets that close before they open, punctuation before a
// word). A text decoded the wrong way round or from the wrong bytes scores low on one or more.

#include <string_view>

namespace lumo::guess {

// Evidence in nats that `reading` (a decoded text, logical order) is what its writer typed;
// higher reads better. Only differences between readings of the same stored text matter.
double ReadingScore(std::u16string_view reading);

}  // namespace lumo::guess
