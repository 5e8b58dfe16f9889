#include "codec/bidi_class.h"

#include <array>
#include <initializer_list>

#include "codec/bidi_internal.h"

namespace lumo {
namespace {

// Bidi_Class (Unicode 15, UnicodeData.txt field 4) of the character each byte widens to.
// Built once at compile time from the ranges below, so run time is a single table load.
constexpr std::array<BidiClass, 256> MakeClassTable() {
    using C = BidiClass;
    std::array<C, 256> t{};
    auto fill = [&t](unsigned first, unsigned last, C c) {
        for (unsigned b = first; b <= last; ++b) t[b] = c;
    };

    // ASCII. C0 controls are BN except TAB, LF, VT, FF, CR and the information separators.
    fill(0x00, 0x1F, C::BN);
    t[0x09] = C::S;   // TAB
    t[0x0A] = C::B;   // LF
    t[0x0B] = C::S;   // VT
    t[0x0C] = C::WS;  // FF
    t[0x0D] = C::B;   // CR
    fill(0x1C, 0x1E, C::B);  // FS, GS, RS
    t[0x1F] = C::S;          // US
    t[0x20] = C::WS;
    fill(0x21, 0x7E, C::ON);
    fill(0x23, 0x25, C::ET);  // # $ %
    t[0x2B] = C::ES;          // +
    t[0x2C] = C::CS;          // ,
    t[0x2D] = C::ES;          // -
    t[0x2E] = C::CS;          // .
    t[0x2F] = C::CS;          // /
    fill(0x30, 0x39, C::EN);  // 0-9
    t[0x3A] = C::CS;          // :
    fill(0x41, 0x5A, C::L);   // A-Z
    fill(0x61, 0x7A, C::L);   // a-z
    t[0x7F] = C::BN;          // DEL

    // 0x80..0xBF: Windows punctuation and Latin-1 symbols; the undefined bytes are C1 controls.
    fill(0x80, 0xBF, C::ON);
    for (unsigned b : {0x81u, 0x8Au, 0x8Cu, 0x8Du, 0x8Eu, 0x8Fu, 0x90u, 0x9Au, 0x9Cu, 0x9Du, 0x9Eu, 0x9Fu})
        t[b] = C::BN;
    t[0x80] = C::ET;  // U+20AC euro sign
    t[0x83] = C::L;   // U+0192 f with hook
    t[0x89] = C::ET;  // U+2030 per mille
    t[0xA0] = C::CS;  // U+00A0 no-break space
    fill(0xA2, 0xA5, C::ET);  // cent, pound, U+20AA new sheqel, yen
    t[0xAD] = C::BN;          // U+00AD soft hyphen
    fill(0xB0, 0xB1, C::ET);  // degree, plus-minus
    fill(0xB2, 0xB3, C::EN);  // superscript two, three
    t[0xB5] = C::L;           // micro sign
    t[0xB9] = C::EN;          // superscript one

    // 0xC0..0xD8: Hebrew points are NSM; maqaf, paseq, sof pasuq and the Yiddish ligatures,
    // geresh and gershayim are R. 0xD9..0xDF are private use (default L).
    fill(0xC0, 0xD2, C::NSM);
    t[0xCE] = C::R;  // U+05BE maqaf
    t[0xD0] = C::R;  // U+05C0 paseq
    fill(0xD3, 0xD8, C::R);  // U+05C3, U+05F0..U+05F4
    fill(0xD9, 0xDF, C::L);

    // 0xE0..0xFF: letters alef..tav, private use, LRM, RLM, private use.
    fill(0xE0, 0xFA, C::R);
    fill(0xFB, 0xFC, C::L);
    t[0xFD] = C::L;  // U+200E LRM
    t[0xFE] = C::R;  // U+200F RLM
    t[0xFF] = C::L;
    return t;
}

constexpr std::array<BidiClass, 256> kClassTable = MakeClassTable();

// Spot checks that pin the table's shape at compile time; the unit test checks every byte
// against UnicodeData.txt.
static_assert(kClassTable[0xE0] == BidiClass::R && kClassTable[0xFA] == BidiClass::R);
static_assert(kClassTable[0xC0] == BidiClass::NSM && kClassTable[0xCE] == BidiClass::R);
static_assert(kClassTable[0x85] == BidiClass::ON);  // U+2026, not the C1 control NEL

// The bit-parallel resolver's view of the same table.
constexpr std::array<std::uint8_t, 256> MakeKindTable() {
    using C = BidiClass;
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        bidi::Kind kind = bidi::kPerByte;
        switch (kClassTable[b]) {
            case C::L: kind = bidi::kL; break;
            case C::R: kind = bidi::kR; break;
            case C::EN: kind = bidi::kEN; break;
            case C::ES: kind = bidi::kES; break;
            case C::CS: kind = bidi::kCS; break;
            case C::ET: kind = bidi::kET; break;
            case C::WS: kind = bidi::kWS; break;
            case C::S:
            case C::B: kind = bidi::kSB; break;
            case C::ON: kind = bidi::IsBracket(static_cast<unsigned char>(b)) ? bidi::kBracket : bidi::kON; break;
            case C::NSM: kind = bidi::kNSM; break;
            case C::BN:
            case C::AL:
            case C::AN: kind = bidi::kPerByte; break;
        }
        t[b] = kind;
    }
    return t;
}

}  // namespace

constexpr std::array<BidiClass, 256> bidi::kClassOfByte = kClassTable;
constexpr std::array<std::uint8_t, 256> bidi::kKindOfByte = MakeKindTable();

BidiClass BidiClassOfByte(unsigned char byte) { return bidi::kClassOfByte[byte]; }

PairedBracket PairedBracketOfByte(unsigned char byte) { return bidi::BracketOf(byte); }

}  // namespace lumo
