#pragma once
// The stored forms a drawing's font can use, with the key strings kept in the font
// definition file and the titles the line editor shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

enum class fntType : std::uint8_t {
    DosHebrew = 0,    // DOS code page 862 letters (maybe as %%nnn codes), visual order
    DosEnglish = 1,   // Israeli-keyboard letters on their Latin keys, visual order
    DosEnglishR = 2,  // as DosEnglish, whole string reversed
    WindowsHeb = 3,   // Windows-1255, visual order when it holds Hebrew
    TrueType = 4,     // Windows-1255 in logical order
};

inline constexpr std::size_t kFontTypeCount = 5;

// Key strings as the font definition file stores them, indexed by fntType.
inline constexpr std::array<std::string_view, kFontTypeCount> FontTypeKeys{
    "DosHebrew", "DosEnglish", "DosEnglishR", "Windows", "TrueType"};

// Display titles, indexed by fntType.
inline constexpr std::array<std::string_view, kFontTypeCount> FontTypeTitles{
    "Dos Hebrew", "Dos English", "Dos English Reversed", "Windows", "True Type"};

constexpr std::string_view FontTypeKey(fntType t) { return FontTypeKeys[static_cast<std::size_t>(t)]; }
constexpr std::string_view FontTypeTitle(fntType t) { return FontTypeTitles[static_cast<std::size_t>(t)]; }

// The font type whose key string equals `key`, ASCII letters compared without regard to case.
std::optional<fntType> FontTypeFromKey(std::string_view key);

}  // namespace lumo
