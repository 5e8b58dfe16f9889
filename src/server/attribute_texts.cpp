#include "server/attribute_texts.h"

#include <string>
#include <vector>

#include "host/automation_error.h"

namespace lumo::server {
namespace {

std::u16string BlockName(const host::IAcadBlockReference& block) {
    try {
        return block.EffectiveName();
    } catch (const host::AutomationError&) {
        return block.Name();
    }
}

// The style's context with the font exactly as the host gave it, folder and all: the symbol
// maps go by it.
StyleContext ReadStyleContext(const host::IAcadDocument& doc, const std::u16string& styleName, const TfrmFonts& frmFonts) {
    const host::IAcadTextStyle s = doc.TextStyles().Item(styleName);
    const std::u16string font = s.FontFile();  // asked before the flag, in the host's log too
    return frmFonts.StyleFor(font, s.TextGenerationFlag(), KeptFont::AsGiven);
}

}  // namespace

ReadBlock ReadBlockAttributes(const host::IAcadApplication& app, const host::IAcadBlockReference& block, TfrmFonts& frmFonts) {
    ReadBlock read;
    const std::vector<host::IAcadAttributeReference> attributes = block.GetAttributes();
    read.block.blockName = BlockName(block);
    read.block.attributes.assign(attributes.size(), editors::ReadAttribute{});
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        editors::ReadAttribute& a = read.block.attributes[i];
        // Each attribute on its own: one whose text or style cannot be read is left unread.
        try {
            a.atr = attributes[i].object();
            if (!a.atr) continue;
            a.text = a.atr->Get(u"textstring").AsString();
            a.style = a.atr->Get(u"stylename").AsString();
        } catch (const host::AutomationError&) {
            a = editors::ReadAttribute{};
        }
    }
    read.doc = app.ActiveDocument();
    for (editors::ReadAttribute& a : read.block.attributes) {
        if (a.atr) a.context = ReadStyleContext(read.doc, a.style, frmFonts);
    }
    return read;
}

void WriteAttributeValues(const host::IAcadApplication& app, const host::IAcadDocument& doc, editors::TfrmGrid& editor,
                          TfrmFonts& frmFonts) {
    for (const editors::AttributeValue& value : editor.Values()) {
        editor.UseStyle(value.style, ReadStyleContext(doc, value.style, frmFonts));
        value.atr->Put(u"TextString", host::Variant(editor.StoredValue(value)));
    }
    app.ActiveDocument().SendCommand(std::u16string(host::kRedrawCommand));
}

}  // namespace lumo::server
