#include "editors/stored_paragraphs.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace lumo::editors {
namespace {

// Where the group that opens at `s[0]` closes, or npos when it never does.
std::size_t MatchingBrace(std::u16string_view s) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\') {
            ++i;  // an escaped character is text
        } else if (s[i] == u'{') {
            ++depth;
        } else if (s[i] == u'}' && depth > 0 && --depth == 0) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

// The diff's table grows with the product of the changed stretch's lengths; past this many
// cells the lines are matched greedily (still in order, each to the next equal loaded line).
constexpr std::size_t kMaxDiffCells = std::size_t{1} << 22;

void MatchGreedily(const std::vector<std::u16string>& loaded, std::size_t loadedFrom, std::size_t loadedTo,
                   const std::vector<std::u16string>& edited, std::size_t editedFrom, std::size_t editedTo,
                   std::vector<std::size_t>& kept) {
    std::unordered_map<std::u16string_view, std::vector<std::size_t>> at;
    for (std::size_t i = loadedTo; i-- > loadedFrom;) at[loaded[i]].push_back(i);  // last first: pop gives the earliest
    std::size_t next = loadedFrom;
    for (std::size_t j = editedFrom; j < editedTo; ++j) {
        const auto it = at.find(edited[j]);
        if (it == at.end()) continue;
        auto& places = it->second;
        while (!places.empty() && places.back() < next) places.pop_back();
        if (places.empty()) continue;
        kept[j] = places.back();
        next = places.back() + 1;
        places.pop_back();
    }
}

void MatchByLongestCommonSubsequence(const std::vector<std::u16string>& loaded, std::size_t loadedFrom, std::size_t loadedTo,
                                     const std::vector<std::u16string>& edited, std::size_t editedFrom, std::size_t editedTo,
                                     std::vector<std::size_t>& kept) {
    const std::size_t n = loadedTo - loadedFrom, m = editedTo - editedFrom;
    // length[i][j]: the longest common subsequence of loaded[i..] and edited[j..].
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    const auto cell = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            cell(i, j) = loaded[loadedFrom + i] == edited[editedFrom + j] ? cell(i + 1, j + 1) + 1 : std::max(cell(i + 1, j), cell(i, j + 1));
        }
    }
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (loaded[loadedFrom + i] == edited[editedFrom + j]) {
            kept[editedFrom + j] = loadedFrom + i;
            ++i;
            ++j;
        } else if (cell(i + 1, j) >= cell(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

std::u16string_view ParagraphText(std::u16string_view stored) {
    if (stored.size() < 2 || stored[0] != u'{' || stored[1] != u'\\') return stored;
    if (MatchingBrace(stored) != stored.size() - 1) return stored;
    const std::size_t semicolon = stored.find(u';');
    if (semicolon == std::u16string_view::npos) return stored;
    // Codes that hold a brace of their own would take it away with them.
    if (stored.substr(1, semicolon).find_first_of(u"{}") != std::u16string_view::npos) return stored;
    return stored.substr(semicolon + 1, stored.size() - semicolon - 2);
}

std::vector<std::u16string> StoredParagraphs(std::u16string_view stored) {
    const std::u16string_view s = ParagraphText(stored);
    std::vector<std::u16string> paragraphs;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(kParagraph, start);
        if (at == std::u16string_view::npos) break;
        paragraphs.emplace_back(s.substr(start, at - start));
        start = at + kParagraph.size();
    }
    if (start < s.size()) paragraphs.emplace_back(s.substr(start));
    return paragraphs;
}

bool EndsWithParagraphCode(std::u16string_view stored) { return ParagraphText(stored).ends_with(kParagraph); }

std::vector<std::size_t> KeptLines(const std::vector<std::u16string>& loaded, const std::vector<std::u16string>& edited) {
    std::vector<std::size_t> kept(edited.size(), kNotKept);
    // The common start and end cost nothing; the diff runs on what lies between.
    std::size_t head = 0;
    while (head < loaded.size() && head < edited.size() && loaded[head] == edited[head]) {
        kept[head] = head;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < loaded.size() - head && tail < edited.size() - head &&
           loaded[loaded.size() - 1 - tail] == edited[edited.size() - 1 - tail]) {
        kept[edited.size() - 1 - tail] = loaded.size() - 1 - tail;
        ++tail;
    }
    const std::size_t loadedTo = loaded.size() - tail, editedTo = edited.size() - tail;
    if (head == loadedTo || head == editedTo) return kept;
    if ((loadedTo - head + 1) * (editedTo - head + 1) <= kMaxDiffCells) {
        MatchByLongestCommonSubsequence(loaded, head, loadedTo, edited, head, editedTo, kept);
    } else {
        MatchGreedily(loaded, head, loadedTo, edited, head, editedTo, kept);
    }
    return kept;
}

}  // namespace lumo::editors
