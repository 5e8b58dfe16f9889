// A multiline text's stored string, as the host hands it over, split into the paragraphs the
// editor shows: a leading format group is taken off exactly when it wraps the whole text, no
// paragraph holds a paragraph code, the paragraphs the editor writes back read again as the
// same paragraphs (what keeps an unchanged text unchanged), and the line diff keeps only equal
// lines, in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp1255.h"
#include "editors/stored_paragraphs.h"
#include "fuzz_check.h"

namespace {

using lumo::editors::kParagraph;

// Whether `s` is one format group "{\...;...}": it opens with "{\", holds a ";" with no brace
// before it but the first, and the brace at its start is first closed by its last character. Depth is tracked over the whole text; a
// character after a backslash is text, never a brace.
bool WrappedInOneGroup(std::u16string_view s) {
    if (s.size() < 2 || s[0] != u'{' || s[1] != u'\\' || s.find(u';') == std::u16string_view::npos) return false;
    const std::u16string_view codes = s.substr(1, s.find(u';'));
    if (codes.find(u'{') != std::u16string_view::npos || codes.find(u'}') != std::u16string_view::npos) return false;
    int depth = 0;
    std::size_t firstClose = std::u16string_view::npos;
    for (std::size_t i = 0; i < s.size() && firstClose == std::u16string_view::npos; ++i) {
        if (s[i] == u'\\') {
            ++i;
            continue;
        }
        if (s[i] == u'{') ++depth;
        if (s[i] == u'}' && depth > 0 && --depth == 0) firstClose = i;
    }
    return firstClose == s.size() - 1;
}

int Braces(std::u16string_view s) {
    int balance = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\') ++i;
        else if (s[i] == u'{') ++balance;
        else if (s[i] == u'}') --balance;
    }
    return balance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using lumo::editors::EndsWithParagraphCode;
    using lumo::editors::KeptLines;
    using lumo::editors::kNotKept;
    using lumo::editors::StoredParagraphs;
    const std::u16string stored = lumo::Widen(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::u16string> paragraphs = StoredParagraphs(stored);

    std::u16string joined;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        FUZZ_CHECK(paragraphs[i].find(kParagraph) == std::u16string::npos);
        if (i > 0) joined += kParagraph;
        joined += paragraphs[i];
    }

    // The paragraphs spell what lies between the group's first ";" and its closing brace, or the
    // whole text; either way with its last paragraph code, if any, left out.
    std::u16string_view body = stored;
    if (WrappedInOneGroup(stored)) {
        const std::size_t semicolon = stored.find(u';');
        body = body.substr(semicolon + 1, stored.size() - semicolon - 2);
        // Balanced braces stay balanced: the group's own pair goes together.
        FUZZ_CHECK(Braces(stored) != 0 || Braces(body) == 0);
    }
    FUZZ_CHECK(EndsWithParagraphCode(stored) == body.ends_with(kParagraph));
    FUZZ_CHECK(body == joined || body == joined + std::u16string(kParagraph));

    // Written back as the editor writes them, joined by the code, the last one closed as read:
    // they read again as the same paragraphs, unless what is written is itself one format group
    // (a group that wrapped another: the outer one is not written back, the inner one then wraps
    // the text).
    std::u16string written = joined;
    if (EndsWithParagraphCode(stored)) written += kParagraph;
    FUZZ_CHECK(StoredParagraphs(written) == paragraphs || (body.size() != stored.size() && WrappedInOneGroup(written)));

    // The paragraphs against a second list made of the same pieces (every other one changed):
    // what the diff keeps is equal, in order, and at least every unchanged one.
    std::vector<std::u16string> edited;
    std::size_t unchanged = 0;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i % 2 == 1 && paragraphs[i].size() % 2 == 1) {
            edited.push_back(paragraphs[i] + u"\x05D0");
        } else {
            edited.push_back(paragraphs[i]);
            ++unchanged;
        }
    }
    const std::vector<std::size_t> kept = KeptLines(paragraphs, edited);
    FUZZ_CHECK(kept.size() == edited.size());
    std::size_t keptCount = 0, next = 0;
    for (std::size_t j = 0; j < kept.size(); ++j) {
        if (kept[j] == kNotKept) continue;
        FUZZ_CHECK(kept[j] >= next && kept[j] < paragraphs.size() && paragraphs[kept[j]] == edited[j]);
        next = kept[j] + 1;
        ++keptCount;
    }
    FUZZ_CHECK(keptCount >= unchanged);
    return 0;
}
