// Arbitrary bytes as a text file the multiline editor imports: read by its byte-order mark or
// as Windows-1255, split at CR LF, LF and CR. Only a UTF-8 file that is not UTF-8 is refused;
// no character other than a line break is lost; no line holds a line break; and lines the code
// page can hold, exported, import again as the same lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp1255.h"
#include "codec/utf8.h"
#include "editors/plain_text_file.h"
#include "fuzz_check.h"

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// How many characters that are no line break the file holds, decoded apart from the reader.
std::optional<std::size_t> NonBreakUnits(std::string_view bytes) {
    std::u16string text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        auto utf8 = lumo::Utf8ToUtf16(bytes.substr(3));
        if (!utf8) return std::nullopt;
        text = std::move(*utf8);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            text.push_back(static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b));
        }
    } else {
        text = lumo::Widen(bytes);
    }
    std::size_t n = 0;
    for (const char16_t c : text) n += IsBreak(c) ? 0 : 1;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo::editors;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto expected = NonBreakUnits(bytes);
    std::vector<std::u16string> lines;
    try {
        lines = ReadPlainTextLines(bytes);
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(!expected);  // refused: only a UTF-8 file that is not UTF-8
        return 0;
    }
    FUZZ_CHECK(expected.has_value());
    std::size_t units = 0;
    for (const auto& line : lines) {
        for (const char16_t c : line) FUZZ_CHECK(!IsBreak(c));
        units += line.size();
    }
    FUZZ_CHECK(units == *expected);

    // Export and import again: exact for lines the code page holds whole.
    bool holdable = true;
    for (const auto& line : lines) {
        for (const char16_t c : line) holdable = holdable && lumo::HasByte(c);
    }
    // A text whose first bytes in the code page are those of a byte-order mark (a first line
    // starting with final nun, guillemet, inverted question mark, or with the right-to-left mark
    // beside the code page's unused last byte) is read back in that encoding: the format has no
    // way to tell, and no Hebrew text begins so.
    const std::string written = WritePlainTextLines(lines);
    const bool markLookAlike = written.starts_with("\xEF\xBB\xBF") || written.starts_with("\xFF\xFE") || written.starts_with("\xFE\xFF");
    if (holdable && !markLookAlike) FUZZ_CHECK(ReadPlainTextLines(written) == lines);
    return 0;
}
