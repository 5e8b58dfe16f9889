#include "cli/text_io.h"

#include <cstdio>
#include <istream>

#include "codec/ascii.h"
#include "codec/cells.h"
#include "codec/cp1255.h"

namespace lumo::cli {

HexDecodeResult HexToBytes(std::string_view hex) {
    HexDecodeResult result;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (AsciiHexValue(hex[i]) < 0) {
            result.problem = "invalid hex: character " + std::to_string(i + 1) + " is not a hex digit";
            return result;
        }
    }
    if (hex.size() % 2 != 0) {
        result.problem = "invalid hex: odd number of digits (two per byte)";
        return result;
    }
    result.bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int value = AsciiHexValue(hex[i]) * 16 + AsciiHexValue(hex[i + 1]);
        result.bytes.push_back(static_cast<char>(static_cast<unsigned char>(value)));
    }
    return result;
}

std::string BytesToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

namespace {

constexpr std::string_view kEscapeOpen = "\\u{";

std::string AtCharacter(std::size_t i) { return "character " + std::to_string(i + 1); }

}  // namespace

StoredHexResult HexToStored(std::string_view hex) {
    StoredHexResult result;
    std::string bytes;  // the bytes since the last escape
    std::size_t bytesStart = 0;
    auto flushBytes = [&](std::size_t end) {
        if (bytes.size() % 2 != 0) {
            result.problem = "invalid hex: odd number of digits (two per byte) before " + AtCharacter(end);
            return false;
        }
        const HexDecodeResult decoded = HexToBytes(bytes);
        result.text += Widen(decoded.bytes);
        bytes.clear();
        return true;
    };
    for (std::size_t i = 0; i < hex.size();) {
        if (hex.substr(i).starts_with(kEscapeOpen)) {
            if (!flushBytes(i)) return result;
            const std::size_t digits = i + kEscapeOpen.size();
            const std::size_t close = hex.find('}', digits);
            char32_t cp = 0;
            bool valid = close != std::string_view::npos && close > digits && close - digits <= 6;
            for (std::size_t k = digits; valid && k < close; ++k) {
                valid = AsciiHexValue(hex[k]) >= 0;
                cp = cp * 16 + static_cast<char32_t>(valid ? AsciiHexValue(hex[k]) : 0);
            }
            if (!valid || cp > 0x10FFFF) {
                result.problem = "invalid hex: " + AtCharacter(i) + " starts no \\u{...} of one to six hex digits up to 10FFFF";
                return result;
            }
            result.text += FromCells(Cells(1, kKept + cp));
            i = close + 1;
            bytesStart = i;
            continue;
        }
        if (AsciiHexValue(hex[i]) < 0) {
            result.problem = "invalid hex: " + AtCharacter(i) + " is not a hex digit";
            return result;
        }
        bytes.push_back(hex[i++]);
    }
    if (bytes.size() % 2 != 0) {
        result.problem = bytesStart == 0 ? "invalid hex: odd number of digits (two per byte)"
                                         : "invalid hex: odd number of digits (two per byte) at the end";
        return result;
    }
    flushBytes(hex.size());
    return result;
}

std::string StoredToHex(std::u16string_view stored) {
    std::string out;
    out.reserve(stored.size() * 2);
    for (const char32_t cell : ToCells(stored)) {
        if (!IsKept(cell)) {
            out += BytesToHex(std::string(1, static_cast<char>(cell)));
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(KeptCodePoint(cell)));
        out += escape;
    }
    return out;
}

bool InputLines::Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return true;
}

std::optional<std::u16string> ReadStoredLine(std::string_view line, bool hex, std::string& problem) {
    if (hex) {
        StoredHexResult stored = HexToStored(line);
        if (stored.ok()) return std::move(stored.text);
        problem = std::move(stored.problem);
        return std::nullopt;
    }
    const std::optional<std::u16string> text = Utf8ToUtf16(line);
    if (!text) {
        problem = "invalid UTF-8";
        return std::nullopt;
    }
    return text;
}

}  // namespace lumo::cli
