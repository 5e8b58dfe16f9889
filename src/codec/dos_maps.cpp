#include "codec/dos_maps.h"

#include <array>
#include <cstdint>
#include <utility>

namespace lumo {
namespace {

constexpr std::uint8_t kDosFirstLetter = 128, kDosLastLetter = 154;
constexpr std::uint8_t kWinFirstLetter = 224, kWinLastLetter = 250;
constexpr std::uint8_t kDosToWinOffset = kWinFirstLetter - kDosFirstLetter;

// The Israeli keyboard: Latin key byte -> DOS code page 862 byte.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 31> kKeyPairs{{
    {'\'', 44},  {',', 154}, {'.', 149}, {'/', 46},  {';', 147}, {'a', 153}, {'b', 144}, {'c', 129},
    {'d', 130},  {'e', 151}, {'f', 139}, {'g', 146}, {'h', 137}, {'i', 143}, {'j', 135}, {'k', 140},
    {'l', 138},  {'m', 150}, {'n', 142}, {'o', 141}, {'p', 148}, {'q', 47},  {'r', 152}, {'s', 131},
    {'t', 128},  {'u', 133}, {'v', 132}, {'w', 39},  {'x', 145}, {'y', 136}, {'z', 134},
}};

struct ByteMap {
    std::array<std::uint8_t, 256> to{};
    constexpr explicit ByteMap(bool forward) {
        for (unsigned b = 0; b < 256; ++b) to[b] = static_cast<std::uint8_t>(b);
        for (const auto& [key, dos] : kKeyPairs) {
            if (forward) to[key] = dos;
            else to[dos] = key;
        }
    }
};
constexpr ByteMap kKeyToDos{true};
constexpr ByteMap kDosToKey{false};

void Shift(std::string& s, std::uint8_t first, std::uint8_t last, int delta) {
    auto* p = reinterpret_cast<unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        const bool inRange = static_cast<unsigned>(b - first) <= static_cast<unsigned>(last - first);
        p[i] = static_cast<unsigned char>(inRange ? b + delta : b);
    }
}

void MapInPlace(std::string& s, const ByteMap& map) {
    // A plain indexed loop: the compiler's vectorised form of this table lookup spills through
    // the stack and runs slower than the scalar one.
    auto* p = reinterpret_cast<unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) p[i] = map.to[p[i]];
}

}  // namespace

void DosLettersToWinInPlace(std::string& s) { Shift(s, kDosFirstLetter, kDosLastLetter, kDosToWinOffset); }
void WinLettersToDosInPlace(std::string& s) { Shift(s, kWinFirstLetter, kWinLastLetter, -kDosToWinOffset); }

std::string DosLettersToWin(std::string_view s) {
    std::string out(s);
    DosLettersToWinInPlace(out);
    return out;
}

std::string WinLettersToDos(std::string_view s) {
    std::string out(s);
    WinLettersToDosInPlace(out);
    return out;
}

unsigned char KeyToDosChar(unsigned char key) { return kKeyToDos.to[key]; }
unsigned char DosCharToKey(unsigned char dos) { return kDosToKey.to[dos]; }
void KeysToDos(std::string& s) { MapInPlace(s, kKeyToDos); }
void DosToKeys(std::string& s) { MapInPlace(s, kDosToKey); }

void DosLettersToWinInPlace(Cells& s) {
    MapByteCells(s, [](unsigned char b) { return b >= kDosFirstLetter && b <= kDosLastLetter ? b + kDosToWinOffset : b; });
}
void WinLettersToDosInPlace(Cells& s) {
    MapByteCells(s, [](unsigned char b) { return b >= kWinFirstLetter && b <= kWinLastLetter ? b - kDosToWinOffset : b; });
}
void KeysToDos(Cells& s) { MapByteCells(s, KeyToDosChar); }
void DosToKeys(Cells& s) { MapByteCells(s, DosCharToKey); }

}  // namespace lumo
