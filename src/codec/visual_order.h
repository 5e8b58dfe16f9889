#pragma once
// Our own Unicode Bidirectional Algorithm (UAX #9, Unicode 15) for one paragraph of
// Windows-1255 text (and of the characters a text keeps beside it), so the stored bytes of a
// drawing are the same on every platform.
// The caller gives the paragraph direction (the reading order of the surface the text is laid
// out on). No mirroring and no shaping: characters only move.
//
// What is implemented: W1-W7, N0 (paired brackets, BD16 with its 63-entry stack), N1, N2, I1,
// I2, L1 and L2. The code page has no embedding, override or isolate controls (a kept one counts
// as BN or ON, see BidiClassOf), so X1-X10 come down to one isolating run sequence at the paragraph level with sos = eos = the paragraph
// direction; P2/P3 are the caller's business. No L3 (marks are not moved after their base) and
// no L4 (brackets are not mirrored).
//
// The text is always one line. A paragraph separator inside it (LF, CR, FS, GS, RS) does not
// split it: it is resolved as a neutral within the line, then L1 gives it the paragraph level
// (with any whitespace before it), exactly like a tab.
//
// Boundary neutrals (C0/C1 controls, soft hyphen) are not removed as X9 would; they stay in
// place and every rule looks through them (UAX #9 section 5.2), so they change nothing for the
// other characters and the output keeps the input's length.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

enum class ParagraphDirection : std::uint8_t { LeftToRight, RightToLeft };

// Resolved embedding level of every byte after W1-W7, N0-N2, I1-I2 and L1, for a paragraph at
// level 0 (LeftToRight) or 1 (RightToLeft). A BN gets the final level of the character before
// it (the paragraph level at the start), so it never splits a run; when it is part of a run of
// whitespace that L1 resets (before a separator or at the end of the line) it is reset with it.
std::vector<std::uint8_t> ResolveLevels(std::string_view text, ParagraphDirection direction);

// The bytes of `text` in left-to-right display order (L2 applied to the resolved levels). Same
// length as `text`. Cheap enough to run on every keystroke: a line of up to 256 bytes is
// resolved without heap use besides the returned string.
std::string VisualOrder(ParagraphDirection direction, std::string_view text);
// The same into out[0..text.size()), for a caller that keeps its own buffer.
void VisualOrderInto(ParagraphDirection direction, std::string_view text, char* out);

// The same two for a text with characters kept outside the code page (codec/cells.h): each
// kept character resolves with its own bidi class (BidiClassOf) and pairs by BidiBrackets.txt.
std::vector<std::uint8_t> ResolveLevels(std::u32string_view cells, ParagraphDirection direction);
std::u32string VisualOrder(ParagraphDirection direction, std::u32string_view cells);

}  // namespace lumo
