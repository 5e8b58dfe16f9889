/*
 * Turns a text file's bytes into lines and lines back into bytes. A byte order mark selects UTF-8
 * or UTF-16 decoding and any other bytes go through Widen; writing always uses Narrow with CRLF
 * after every line and adds no mark.
 */
#include "editors/plain_text_file.h"

#include <stdexcept>

#include "codec/cp1255.h"
#include "codec/utf8.h"

namespace lumo::editors {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Bytes are paired in the given order, and an odd final byte is dropped.
std::u16string Utf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return text;
}

std::u16string Decode(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        auto text = Utf8ToUtf16(bytes.substr(3));
        // Only marked UTF-8 is validated; unmarked bytes go straight to Widen.
        if (!text) throw std::runtime_error("The file is marked as UTF-8 but is not valid UTF-8.");
        return std::move(*text);
    }
    if (StartsWith(bytes, "\xFF\xFE")) return Utf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return Utf16(bytes.substr(2), true);
    return Widen(bytes);
}

}  // namespace

std::vector<std::u16string> ReadPlainTextLines(std::string_view bytes) {
    const std::u16string text = Decode(bytes);
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            line.push_back(c);
            continue;
        }
        // CR, LF and CRLF each end one line, so "a\r\rb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    // A final line with no terminator is kept only if it is not empty, so text ending in CRLF
    // yields no trailing empty line and empty input yields no lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string WritePlainTextLines(const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += Narrow(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace lumo::editors
