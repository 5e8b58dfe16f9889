#pragma once
// Our own Unicode Bidirectional Algorithm (UAX #9, Unicode 15) for one paragraph of
// Windows-1255 text, so the stored bytes of a drawing are the same on every platform.
// The caller gives the paragraph direction (the reading order of the surface the text is laid
// out on). No mirroring and no shaping: characters only move.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

enum class ParagraphDirection : std::uint8_t { LeftToRight, RightToLeft };

// Resolved embedding level of every byte after W1-W7, N0-N2, I1-I2 and L1, for a paragraph at
// level 0 (LeftToRight) or 1 (RightToLeft). Boundary neutrals (BN) are kept in place and given
// the level of the character before them (the paragraph level at the start), so every byte has
// a level and reordering keeps the length.
std::vector<std::uint8_t> ResolveLevels(std::string_view text, ParagraphDirection direction);

// The bytes of `text` in left-to-right display order (L2 applied to the resolved levels).
std::string VisualOrder(ParagraphDirection direction, std::string_view text);

}  // namespace lumo
