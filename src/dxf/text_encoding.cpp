#include "dxf/text_encoding.h"

#include <array>
#include <optional>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "codec/utf8.h"

namespace lumo::dxf {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of its upper half is Latin-1. The five bytes the code
// page leaves undefined widen to the C1 code units of the same value, as Windows does.
constexpr std::array<char16_t, 32> k1252C1{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Widen1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? k1252C1[b - 0x80] : static_cast<char16_t>(b); }

std::optional<char> Narrow1252(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (std::size_t i = 0; i < k1252C1.size(); ++i) {
        if (k1252C1[i] == u) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// $ACADVER "AC1021" (AutoCAD 2007) and later store UTF-8.
bool StoresUtf8(std::string_view version) {
    version = version.substr(0, version.find_first_of(" \t"));
    if (version.size() < 6 || !AsciiStartsWithNoCase(version, std::string_view("AC"))) return false;
    int number = 0;
    for (const char c : version.substr(2)) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
        if (number > 100000) return true;
    }
    return number >= 1021;
}

bool IsHex4(std::u16string_view s) {
    if (s.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (s[i] > 0x7F || AsciiHexValue(static_cast<char>(s[i])) < 0) return false;
    }
    return true;
}

char16_t Hex4(std::u16string_view s) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v * 16 + static_cast<unsigned>(AsciiHexValue(static_cast<char>(s[i])));
    return static_cast<char16_t>(v);
}

// Resolves the "\U+XXXX" escapes of `text` in place; "\M+nXXXX" stays as written.
void ResolveEscapes(std::u16string& text, bool multiline, bool& exact) {
    if (text.find(u'\\') == std::u16string::npos) return;
    std::u16string out;
    out.reserve(text.size());
    const std::u16string_view s = text;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != u'\\') {
            out += s[i++];
            continue;
        }
        const std::u16string_view rest = s.substr(i);
        if (multiline && rest.starts_with(u"\\\\")) {
            out += rest.substr(0, 2);
            i += 2;
        } else if (rest.starts_with(u"\\U+") && IsHex4(rest.substr(3))) {
            out += Hex4(rest.substr(3));
            i += 7;
        } else {
            if (rest.starts_with(u"\\M+") && rest.size() >= 8) exact = false;
            out += s[i++];
        }
    }
    text = std::move(out);
}

}  // namespace

TextEncoding TextEncoding::For(std::string_view acadVersion, std::string_view codePage) {
    while (!codePage.empty() && codePage.back() == ' ') codePage.remove_suffix(1);
    while (!codePage.empty() && codePage.front() == ' ') codePage.remove_prefix(1);
    if (StoresUtf8(acadVersion)) return TextEncoding(Kind::Utf8, "UTF-8", acadVersion);
    const std::string name = codePage.empty() ? std::string("ANSI_1255") : std::string(codePage);
    if (AsciiEqualNoCase(name, "ANSI_1255")) return TextEncoding(Kind::Windows1255, name, acadVersion);
    if (AsciiEqualNoCase(name, "ANSI_1252") || AsciiEqualNoCase(name, "ASCII")) return TextEncoding(Kind::Windows1252, name, acadVersion);
    if (AsciiEqualNoCase(name, "ISO8859-1") || AsciiEqualNoCase(name, "ISO_8859-1")) return TextEncoding(Kind::Latin1, name, acadVersion);
    if (AsciiEqualNoCase(name, "UTF-8") || AsciiEqualNoCase(name, "UTF8") || AsciiEqualNoCase(name, "ANSI_65001")) {
        return TextEncoding(Kind::Utf8, name, acadVersion);
    }
    return TextEncoding(Kind::Unknown, name, acadVersion);
}

TextEncoding::Decoded TextEncoding::Decode(std::string_view stored, bool multiline) const {
    Decoded d;
    d.text.reserve(stored.size());
    if (kind_ == Kind::Utf8) {
        if (auto text = Utf8ToUtf16(stored)) {
            d.text = std::move(*text);
        } else {
            // Not UTF-8 after all: shown byte by byte, never rewritten.
            d.exact = false;
            for (const char c : stored) d.text += Widen1252(static_cast<unsigned char>(c));
        }
    } else {
        for (const char c : stored) {
            const auto b = static_cast<unsigned char>(c);
            switch (kind_) {
                case Kind::Windows1255: d.text += WidenByte(b); break;
                case Kind::Windows1252: d.text += Widen1252(b); break;
                case Kind::Latin1: d.text += static_cast<char16_t>(b); break;
                case Kind::Utf8:
                case Kind::Unknown:
                    if (b >= 0x80) {
                        d.exact = false;
                        d.text += u'\uFFFD';
                    } else {
                        d.text += static_cast<char16_t>(b);
                    }
                    break;
            }
        }
    }
    ResolveEscapes(d.text, multiline, d.exact);
    return d;
}

std::string TextEncoding::Encode(std::u16string_view text) const {
    if (kind_ == Kind::Utf8) return Utf16ToUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (const char16_t u : text) {
        std::optional<char> byte;
        switch (kind_) {
            case Kind::Windows1255:
                if (HasByte(u)) byte = NarrowUnit(u);
                break;
            case Kind::Windows1252: byte = Narrow1252(u); break;
            case Kind::Latin1:
                if (u <= 0xFF) byte = static_cast<char>(u);
                break;
            case Kind::Utf8:
            case Kind::Unknown:
                if (u < 0x80) byte = static_cast<char>(u);
                break;
        }
        if (byte) {
            out += *byte;
            continue;
        }
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += "\\U+";
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(u >> shift) & 0xF];
    }
    return out;
}

}  // namespace lumo::dxf
