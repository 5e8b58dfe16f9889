// The one reading of a style's text generation flag.

#include "fonts/style_context.h"

namespace lumo {

// The flag is a set of bits: 2 backward, 4 upside down. A style both backward and upside down
// has 6 and is backward.
bool IsBackward(std::int32_t generationFlag) { return (generationFlag & 2) != 0; }

}  // namespace lumo
