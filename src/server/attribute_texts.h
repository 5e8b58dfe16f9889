#pragma once
// What Edit on a block reference reads from the drawing and writes to it around the attribute
// editor (editors/uGrid.h): the block's attributes with their styles, and the grid's values
// written back.

#include "editors/uGrid.h"
#include "fonts/TfrmFonts.h"
#include "host/acad.h"

namespace lumo::server {

// The block's attributes, what the editor shows of them, and the document their styles are
// looked up in.
struct ReadBlock {
    editors::BlockAttributes block;
    host::IAcadDocument doc;  // the application's active document, asked after the attributes
};

// Reads the block's name (its EffectiveName, since a dynamic block's reference is named after an
// anonymous block, "*U12"; its Name when it does not answer that), each attribute's text and
// style name, then each read attribute's style. An attribute whose text or style cannot be
// read is left unread; a failure outside those reads (a style the drawing does not know) is the
// error.
ReadBlock ReadBlockAttributes(const host::IAcadApplication& app, const host::IAcadBlockReference& block, TfrmFonts& frmFonts);

// Writes the editor's values into their attributes, each row's style read again and made
// current before its value is stored, then one "REDRAW ".
void WriteAttributeValues(const host::IAcadApplication& app, const host::IAcadDocument& doc, editors::TfrmGrid& editor,
                          TfrmFonts& frmFonts);

}  // namespace lumo::server
