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

// Bidi_Paired_Bracket_Type (BidiBrackets.txt). Within the code page only ( ) [ ] { } pair.
enum class BracketType : std::uint8_t { None, Open, Close };

struct PairedBracket {
    BracketType type;
    unsigned char pair;  // the byte of Bidi_Paired_Bracket; 0 when type is None
};

PairedBracket PairedBracketOfByte(unsigned char byte);

}  // namespace lumo
