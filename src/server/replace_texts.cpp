#include "server/replace_texts.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "host/automation_error.h"

namespace lumo::server {

host::IAcadSelectionSet AddSelectionSet(const host::IAcadSelectionSets& sets) {
    const std::u16string name(kSelectionSetName);
    try {
        return sets.Add(name);
    } catch (const host::AutomationError&) {
        const std::exception_ptr refused = std::current_exception();
        try {
            sets.Item(name).Delete();
        } catch (const host::AutomationError&) {
            std::rethrow_exception(refused);
        }
    }
    return sets.Add(name);
}

SelectionSetGuard::~SelectionSetGuard() {
    if (!armed_) return;
    try {
        set_.Delete();
    } catch (...) {
        // The command already ends with an error of its own; that one is what the script hears.
    }
}

void SelectionSetGuard::Delete() {
    armed_ = false;
    set_.Delete();
}

editors::TextRecords GatherTexts(const host::IAcadSelectionSet& set, const host::IAcadTextStyles& styles, TfrmFonts& frmFonts) {
    const std::int32_t count = set.count();
    editors::TextRecords records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        const host::IAcadText t(set.item(i).object());
        const host::IAcadTextStyle style = styles.Item(t.StyleName());
        const std::int32_t generationFlag = style.TextGenerationFlag();  // asked before the font
        frmFonts.UseStyle(style.FontFile(), generationFlag, KeptFont::LookupName);
        auto r = std::make_unique<editors::rstrec>();
        r->s = editors::OneLine(frmFonts.AcadToEditDos(t.TextString()));
        const host::Point at = t.InsertionPoint();
        r->x = at.x;
        r->y = at.y;
        r->style = frmFonts.Context();
        r->obj = t;
        records.push_back(std::move(r));
    }
    editors::OrderRecords(records);
    return records;
}

void WriteTexts(const std::vector<editors::TextWrite>& texts, TfrmFonts& frmFonts) {
    for (const editors::TextWrite& text : texts) {
        frmFonts.Restore(text.style);
        text.obj.TextString(frmFonts.EditToacadDos(text.line));
    }
}

}  // namespace lumo::server
