#pragma once
// A multiline text's stored string and its paragraphs, apart from the editor window so that
// the rule can be exercised on its own (the unit tests, the fuzz target).

#include <string>
#include <string_view>
#include <vector>

namespace lumo::editors {

// The host's paragraph code.
inline constexpr std::u16string_view kParagraph = u"\\P";

// The stored text a multiline text is loaded from, split into its paragraphs: the leading
// format group is removed only when the group closes at the end of the text; otherwise the text
// is taken whole, codes and all. The piece after the last "\P" is a paragraph when not empty.
std::vector<std::u16string> StoredParagraphs(std::u16string s);

}  // namespace lumo::editors
