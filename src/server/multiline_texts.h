#pragma once
// What the Mtext command and Edit on a multiline text read from the drawing and write to it
// around the multiline editor (editors/edi.h): the new text's style, corner and line height
// asked of the host, a text read for editing, and what the user wrote put into the drawing.

#include <optional>
#include <string>
#include <string_view>

#include "editors/edi.h"
#include "fonts/TfrmFonts.h"
#include "host/acad.h"

namespace lumo::server {

// The texts of the host's prompts and command line.
inline constexpr std::u16string_view kCornerPrompt = u"Top right corner for block of text:";
inline constexpr std::u16string_view kLineHeightPrompt = u"Heihgt each line of text:";
inline constexpr std::u16string_view kEndPromptLine = u"(princ \"\\n\") ";
inline constexpr std::u16string_view kExplodeLast = u"EXPLODE l  ";
// Told on the host's command line when the line height given is not above zero: no text is made.
inline constexpr std::u16string_view kNoLineHeight = u"Line height must be greater than 0; no text was added.";

// Where a new text goes and in which style.
struct NewMultilinePlace {
    host::IAcadTextStyle style;  // the active text style
    std::u16string font;         // its font file, as the host gave it
    host::Point corner;          // the picked top right corner
    double lineHeight = 0;
};

// The active style (its context made current) and the corner and line height asked of the
// host. None, after saying so on the host's command line, when the line height is not above 0,
// and quietly when the user presses Esc or Enter at either prompt: the command then ends
// without showing the window.
std::optional<NewMultilinePlace> AskNewMultilinePlace(const host::IAcadApplication& app, const host::IAcadDocument& doc,
                                                      TfrmFonts& frmFonts);

// A text's style (its context made current), alignment and stored text, for the editor.
editors::MultilineText ReadMultilineText(const host::IAcadDocument& doc, const host::IAcadMText& text, TfrmFonts& frmFonts);

// Adds what the user wrote as a new text at the picked corner, then "EXPLODE l" when asked and
// "REDRAW ". Nothing when the memo had no lines.
void AddMultilineText(const host::IAcadApplication& app, const host::IAcadDocument& doc, const NewMultilinePlace& place,
                      const std::optional<editors::WrittenMultilineText>& written);

// Writes what the user changed into `text`, then explodes it by its handle when asked and
// sends "REDRAW ". Nothing when the memo had no lines. A handle that is not plain hexadecimal
// cannot go into the command string: that is an error, after the text is written.
void WriteMultilineText(const host::IAcadApplication& app, const host::IAcadMText& text,
                        const std::optional<editors::WrittenMultilineText>& written);

}  // namespace lumo::server
