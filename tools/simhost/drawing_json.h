#pragma once
// Drawings in JSON (docs/scenarios.md, "The drawing"). Strings are UTF-8 in JSON; a text's
// string may instead be given as the hex of its Windows-1255 bytes, which is how drawings
// keep Hebrew, or as its UTF-16 code units in hex. Saving writes both of the first forms for
// any string beyond ASCII, so a saved drawing is readable and exact, and the code units for a
// string UTF-8 cannot carry (one with an unpaired surrogate).

#include <string_view>

#include "simhost/drawing.h"
#include "simhost/json_util.h"

namespace lumo::simhost {

// Throws FormatError naming the place of the first problem (`where` is the prefix).
Drawing DrawingFromJson(const Json& j, std::string_view where = "drawing");
Json DrawingToJson(const Drawing& drawing);

// A text entity's string as DrawingToJson wrote it ("text", "bytes" or "units").
std::u16string EntityTextFromJson(const Json& entity, std::string_view where = "entity");

// A system variable's value from JSON: integers become 16-bit when they fit, as the host's
// integer variables are; other numbers doubles; strings text.
host::Variant VariableFromJson(const Json& j, std::string_view where);
Json VariableToJson(const host::Variant& v);

}  // namespace lumo::simhost
