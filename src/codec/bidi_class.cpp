#include "codec/bidi_class.h"

// Placeholder until the full table lands: letters are R, everything else L.
namespace lumo {
BidiClass BidiClassOfByte(unsigned char byte) { return (byte >= 224 && byte <= 250) ? BidiClass::R : BidiClass::L; }
}  // namespace lumo
