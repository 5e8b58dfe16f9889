#pragma once
// Unicode bidirectional character types (Bidi_Class, Unicode 15) of the Windows-1255 repertoire.
// The names are UAX #9's own. No explicit embedding or isolate control exists in the code page,
// so those types never occur and are not listed.

#include <cstdint>

namespace lumo {

enum class BidiClass : std::uint8_t {
    L,    // left-to-right
    R,    // right-to-left (Hebrew)
    AL,   // Arabic letter (not in the code page; kept for completeness of the rules)
    EN,   // European number
    ES,   // European separator
    ET,   // European terminator
    AN,   // Arabic number (not in the code page)
    CS,   // common separator
    NSM,  // non-spacing mark
    BN,   // boundary neutral
    B,    // paragraph separator
    S,    // segment separator
    WS,   // whitespace
    ON,   // other neutral
};

// Bidi_Class of the character that `byte` stands for in Windows-1255.
BidiClass BidiClassOfByte(unsigned char byte);

}  // namespace lumo
