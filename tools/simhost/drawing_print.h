#pragma once
// A drawing's texts as a person wants to read them in a terminal: for every text and attribute
// its handle, style, font file and the font type the add-in gives that font (by the same rules,
// HebFonts.txt included), the stored bytes in hex, the stored string as a program without the
// add-in shows it, and the text as the add-in's line editor decodes it (logical Hebrew).
// Used by lumo-drawing, the demo's window onto the simulated host's drawing.

#include <ostream>

#include "fonts/TfrmFonts.h"
#include "simhost/drawing.h"

namespace lumo::simhost {

// Prints to `out` in UTF-8. `fonts` supplies the font list; its current-style context is
// changed for every text.
void PrintDrawing(const Drawing& drawing, TfrmFonts& fonts, std::ostream& out);

}  // namespace lumo::simhost
