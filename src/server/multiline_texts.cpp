#include "server/multiline_texts.h"

#include <algorithm>
#include <stdexcept>

#include "codec/utf8.h"
#include "host/automation_error.h"

namespace lumo::server {
namespace {

bool IsHexHandle(std::u16string_view handle) {
    return !handle.empty() && std::all_of(handle.begin(), handle.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

// The command string `explode` when the user asked for it, then "REDRAW ".
void ExplodeAndRedraw(const host::IAcadApplication& app, bool explodeAsked, std::u16string_view explode) {
    if (explodeAsked) app.ActiveDocument().SendCommand(std::u16string(explode));
    app.ActiveDocument().SendCommand(std::u16string(host::kRedrawCommand));
}

}  // namespace

std::optional<NewMultilinePlace> AskNewMultilinePlace(const host::IAcadApplication& app, const host::IAcadDocument& doc,
                                                      TfrmFonts& frmFonts) {
    NewMultilinePlace place;
    place.style = doc.ActiveTextStyle();
    place.font = place.style.FontFile();
    frmFonts.UseStyle(place.font, place.style.TextGenerationFlag(), KeptFont::AsGiven);
    const host::IAcadUtility utility = doc.Utility();
    try {
        place.corner = utility.GetPoint(std::u16string(kCornerPrompt));
        place.lineHeight = utility.GetDistance(place.corner, std::u16string(kLineHeightPrompt));
    } catch (const host::AutomationError& e) {
        // Esc or Enter at either prompt: the user ends the command, nothing is made.
        if (host::IsUserEndOfInput(e)) return std::nullopt;
        throw;
    }
    app.ActiveDocument().SendCommand(std::u16string(kEndPromptLine));
    // A text without line height cannot be given one: the host would add it and then refuse the
    // height, leaving half a text behind.
    if (!(place.lineHeight > 0)) {
        utility.Prompt(std::u16string(kNoLineHeight));
        return std::nullopt;
    }
    return place;
}

editors::MultilineText ReadMultilineText(const host::IAcadDocument& doc, const host::IAcadMText& text, TfrmFonts& frmFonts) {
    const host::IAcadTextStyle style = doc.TextStyles().Item(text.StyleName());
    editors::MultilineText loaded;
    loaded.font = style.FontFile();
    frmFonts.UseStyle(loaded.font, style.TextGenerationFlag(), KeptFont::AsGiven);
    loaded.attachment = text.AttachmentPoint();
    loaded.text = text.TextString();
    loaded.styleName = style.Name();
    return loaded;
}

void AddMultilineText(const host::IAcadApplication& app, const host::IAcadDocument& doc, const NewMultilinePlace& place,
                      const std::optional<editors::WrittenMultilineText>& written) {
    if (!written) return;
    const host::IAcadBlock space = host::SpaceOfWork(doc);
    const host::IAcadMText text =
        space.AddMText(place.corner, place.lineHeight * static_cast<double>(written->longestParagraph), written->text.value_or(u""));
    text.StyleName(place.style.Name());
    text.Height(place.lineHeight);
    text.AttachmentPoint(written->attachment.value_or(editors::kTopRight));
    // The new text is the drawing's last entity.
    ExplodeAndRedraw(app, written->explode, kExplodeLast);
}

void WriteMultilineText(const host::IAcadApplication& app, const host::IAcadMText& text,
                        const std::optional<editors::WrittenMultilineText>& written) {
    if (!written) return;
    if (written->text) text.TextString(*written->text);
    if (written->attachment) text.AttachmentPoint(*written->attachment);
    // The edited text need not be the drawing's last entity: EXPLODE selects it by its handle,
    // which goes into the command string only when it is plain hexadecimal.
    std::u16string explode;
    if (written->explode) {
        const std::u16string handle = text.Handle();
        if (!IsHexHandle(handle)) {
            throw std::runtime_error("The text's handle \"" + Utf16ToUtf8(handle) + "\" is not hexadecimal; it was not exploded.");
        }
        explode = u"EXPLODE (handent \"" + handle + u"\")  ";
    }
    ExplodeAndRedraw(app, written->explode, explode);
}

}  // namespace lumo::server
