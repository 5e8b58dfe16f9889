// A multiline text's stored string, as the host hands it over, split into the paragraphs the
// editor shows: nothing but a format group that closes at the end is ever dropped, no
// paragraph holds a paragraph code, and the paragraphs the editor writes back read again as
// the same paragraphs (what keeps an unchanged text unchanged).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp1255.h"
#include "editors/stored_paragraphs.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using lumo::editors::kParagraph;
    using lumo::editors::StoredParagraphs;
    const std::u16string stored = lumo::Widen(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::u16string> paragraphs = StoredParagraphs(stored);

    std::u16string joined;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        FUZZ_CHECK(paragraphs[i].find(kParagraph) == std::u16string::npos);
        if (i > 0) joined += kParagraph;
        joined += paragraphs[i];
    }

    // The paragraphs spell the text (with its last paragraph code, if any, left out) or, after a
    // format group "{\...;" that closes at the very end, what lies inside the group without its
    // closing: the closing brace, or the brace with the last code of the group.
    const auto dropped = [](std::size_t n) { return n == 1 || n == 3; };
    if (stored.starts_with(u"{\\") && stored.ends_with(u'}') && stored.find(u';') != std::u16string::npos) {
        const std::u16string_view inside = std::u16string_view(stored).substr(stored.find(u';') + 1);
        FUZZ_CHECK(inside.starts_with(joined));
        const std::u16string_view rest = inside.substr(joined.size());
        FUZZ_CHECK(dropped(rest.size()) || (rest.starts_with(kParagraph) && dropped(rest.size() - kParagraph.size())));
    } else {
        FUZZ_CHECK(stored == joined || stored == joined + std::u16string(kParagraph));
    }

    // Written back as the editor writes them, every paragraph followed by the code.
    std::u16string written;
    for (const auto& p : paragraphs) written += p + std::u16string(kParagraph);
    FUZZ_CHECK(StoredParagraphs(written) == paragraphs);
    return 0;
}
