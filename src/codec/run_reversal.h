#pragma once
// Order primitives on Windows-1255 byte strings: whole-string reversal and the reversal of the
// runs of non-Hebrew characters. Together they make "the flip" between visual and logical order.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "codec/bidi_class.h"
#include "codec/cells.h"

namespace lumo {

// Right-to-left characters count as Hebrew; everything else does not. Within the code page that
// is bidi type R; an Arabic letter (AL) kept beside it is right-to-left too, as the platform's
// character placement puts Hebrew and Arabic in one class.
constexpr bool IsHebrewClass(BidiClass c) { return c == BidiClass::R || c == BidiClass::AL; }

std::string ReverseStr(std::string_view s);
// Reverses each maximal run of non-Hebrew bytes in place; Hebrew runs keep their order and no
// run moves. `classes` holds one class per byte of `s`.
std::string ReverseRunsByClass(std::string_view s, std::span<const BidiClass> classes);
// Classifies the bytes, then ReverseRunsByClass.
std::string ReverseNonHebrewRuns(std::string_view s);

// In-place forms for pipelines that run several steps on one buffer.
void ReverseInPlace(std::string& s);
void ReverseNonHebrewRunsInPlace(std::string& s);
// ReverseNonHebrewRuns of `s` into out[0..s.size()), which must not overlap it.
void ReverseNonHebrewRunsInto(std::string_view s, char* out);

// The flip (ReverseStr and ReverseNonHebrewRuns) of `s`, widened to UTF-16 by `widen` (the
// code unit of each byte) into out[0..s.size()) in one pass: the runs in reverse order, each
// Hebrew run reversed, every other run as it stands.
void FlipWidenInto(std::string_view s, char16_t* out, const std::array<char16_t, 256>& widen);

// The same two on cells; a kept character counts by its own bidi class.
void ReverseInPlace(Cells& s);
void ReverseNonHebrewRunsInPlace(Cells& s);

}  // namespace lumo
