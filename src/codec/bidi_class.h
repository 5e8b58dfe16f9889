#pragma once
// Unicode bidirectional character types (Bidi_Class, Unicode 15): of the Windows-1255
// repertoire by byte, and of any other character a text keeps by code point. The names are
// UAX #9's own. A line is resolved at one paragraph level with no explicit embedding, so the
// explicit formatting types are not listed (see BidiClassOf).

#include <cstdint>

namespace lumo {

enum class BidiClass : std::uint8_t {
    L,    // left-to-right
    R,    // right-to-left (Hebrew)
    AL,   // Arabic letter (not in the code page)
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

// Bidi_Class of any code point (a lone surrogate's is L), from tables built out of Unicode's
// DerivedBidiClass.txt. The embedding and override controls (LRE, RLE, LRO, RLO, PDF) answer
// BN, as X9 removes them; the isolate controls (LRI, RLI, FSI, PDI) answer ON.
BidiClass BidiClassOf(char32_t cp);

// Bidi_Paired_Bracket_Type (BidiBrackets.txt). Within the code page only ( ) [ ] { } pair.
enum class BracketType : std::uint8_t { None, Open, Close };

struct PairedBracket {
    BracketType type;
    unsigned char pair;  // the byte of Bidi_Paired_Bracket; 0 when type is None
};

PairedBracket PairedBracketOfByte(unsigned char byte);

struct PairedCodePoint {
    BracketType type;
    char32_t pair;  // Bidi_Paired_Bracket; 0 when type is None
};

// Bidi_Paired_Bracket_Type and Bidi_Paired_Bracket of any code point (BidiBrackets.txt).
PairedCodePoint PairedBracketOf(char32_t cp);

}  // namespace lumo
