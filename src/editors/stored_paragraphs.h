#pragma once
// A multiline text's stored string and its paragraphs, apart from the editor window so that
// the rules can be exercised on their own (the unit tests, the fuzz target): how a stored text
// splits into the paragraphs the editor shows, and which of the edited lines are paragraphs
// the user left as they were, to be written back exactly as stored.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::editors {

// The host's paragraph code.
inline constexpr std::u16string_view kParagraph = u"\\P";

// The part of a stored text that holds its paragraphs. A leading format group ("{\fArial|b0|i0;")
// whose matching closing brace is the text's last character wraps the whole text: its codes up
// to the first ";" (codes without a brace of their own) and its closing brace are left out.
// Braces are counted to find the match; a character after a backslash is never counted ("\{",
// "\}" and "\\" are text). Any other text is taken whole, codes and all, so balanced braces
// never come out unbalanced.
std::u16string_view ParagraphText(std::u16string_view stored);

// The paragraphs of ParagraphText(stored): split at every "\P"; the piece after the last "\P"
// is a paragraph when not empty.
std::vector<std::u16string> StoredParagraphs(std::u16string_view stored);

// Whether the paragraphs of `stored` end with a paragraph code (the last one is followed by
// "\P").
bool EndsWithParagraphCode(std::u16string_view stored);

inline constexpr std::size_t kNotKept = std::numeric_limits<std::size_t>::max();

// For each edited line, the index of the loaded line it stays, or kNotKept: a longest run of
// edited lines equal to loaded lines in the same order (a line diff), so that a line the user
// left alone keeps its stored form wherever lines were added, removed or changed around it.
std::vector<std::size_t> KeptLines(const std::vector<std::u16string>& loaded, const std::vector<std::u16string>& edited);

}  // namespace lumo::editors
