#include "editors/stored_paragraphs.h"

namespace lumo::editors {

std::vector<std::u16string> StoredParagraphs(std::u16string s) {
    // A leading format group ("{\fArial|b0|i0;") that closes at the very end of the text: the
    // group's codes and its closing brace go. Any other text is taken whole.
    if (s.size() >= 2 && s[0] == u'{' && s[1] == u'\\') {
        const auto semicolon = s.find(u';');
        if (semicolon != std::u16string::npos && s.back() == u'}') {
            s.erase(0, semicolon + 1);
            if (!s.empty() && s.back() == u'}') s.pop_back();
            if (s.size() >= 2 && s[s.size() - 2] == u'}') s.erase(s.size() - 2);
        }
    }
    std::vector<std::u16string> paragraphs;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(kParagraph, start);
        if (at == std::u16string::npos) break;
        paragraphs.push_back(s.substr(start, at - start));
        start = at + kParagraph.size();
    }
    if (start < s.size()) paragraphs.push_back(s.substr(start));
    return paragraphs;
}

}  // namespace lumo::editors
