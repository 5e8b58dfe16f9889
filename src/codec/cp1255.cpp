#include "codec/cp1255.h"

#include <array>
#include <cstdint>

namespace lumo {
namespace {

// Bytes 0x80..0xFF. Bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 128> kHighHalf{
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x008A, 0x2039, 0x008C, 0x008D, 0x008E, 0x008F,
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x009A, 0x203A, 0x009C, 0x009D, 0x009E, 0x009F,
    // 0xA0
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    // 0xB0
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    // 0xC0: points
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,
    // 0xD0: points, Yiddish ligatures and punctuation, then private use
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,
    0x05F4, 0xF88D, 0xF88E, 0xF88F, 0xF890, 0xF891, 0xF892, 0xF893,
    // 0xE0: letters alef .. tav
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    // 0xF0
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0xF894, 0xF895, 0x200E, 0x200F, 0xF896,
};

constexpr std::array<char16_t, 256> MakeWidenTable() {
    std::array<char16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = b < 0x80 ? static_cast<char16_t>(b) : kHighHalf[b - 0x80];
    return t;
}

// Reverse table over the whole BMP: the byte, or -1 where the code page has none.
struct NarrowTable {
    std::array<std::int16_t, 0x10000> byte{};
    constexpr NarrowTable() {
        for (auto& b : byte) b = -1;
        const std::array<char16_t, 256> widen = MakeWidenTable();
        for (unsigned b = 0; b < 256; ++b) byte[widen[b]] = static_cast<std::int16_t>(b);
    }
};
constexpr NarrowTable kNarrow;

}  // namespace

constexpr std::array<char16_t, 256> cp1255_detail::kWiden = MakeWidenTable();
using cp1255_detail::kWiden;

bool HasByte(char16_t unit) { return kNarrow.byte[unit] >= 0; }

char NarrowUnit(char16_t unit) {
    const std::int16_t b = kNarrow.byte[unit];
    return b >= 0 ? static_cast<char>(b) : kNarrowSubstitute;
}

void WidenInto(std::string_view bytes, char16_t* out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = kWiden[static_cast<std::uint8_t>(bytes[i])];
}

std::u16string Widen(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    WidenInto(bytes, out.data());
    return out;
}

bool NarrowExactInto(std::u16string_view text, char* out) {
    // One branch-free pass; the rare text with a unit outside the code page is then redone as
    // cells by the caller.
    std::int16_t missing = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int16_t b = kNarrow.byte[text[i]];
        missing |= b;  // -1 sets the sign bit
        out[i] = static_cast<char>(b);
    }
    return missing >= 0;
}

std::string Narrow(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = NarrowUnit(text[i]);
    return out;
}

}  // namespace lumo
