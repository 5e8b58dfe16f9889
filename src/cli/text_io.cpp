#include "cli/text_io.h"

#include <istream>

#include "codec/ascii.h"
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

bool InputLines::Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return true;
}

std::optional<std::u16string> ReadStoredLine(std::string_view line, bool hex, std::string& problem) {
    if (hex) {
        HexDecodeResult bytes = HexToBytes(line);
        if (bytes.ok()) return Widen(bytes.bytes);
        problem = std::move(bytes.problem);
        return std::nullopt;
    }
    const std::optional<std::u16string> text = Utf8ToUtf16(line);
    if (!text) {
        problem = "invalid UTF-8";
        return std::nullopt;
    }
    return Widen(Narrow(*text));
}

}  // namespace lumo::cli
