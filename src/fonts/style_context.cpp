// The one reading of a style's text generation flag.

#include "fonts/style_context.h"

namespace lumo {

bool IsBackward(std::int32_t generationFlag) { return generationFlag == 2; }

}  // namespace lumo
