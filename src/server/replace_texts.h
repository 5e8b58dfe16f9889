#pragma once
// What the Replace command reads from the drawing and writes to it: the selection set of the
// texts, the texts gathered from it into the find-and-replace engine's records, and the
// write-back of the texts the user changed.

#include <string_view>
#include <vector>

#include "editors/replace_engine.h"
#include "fonts/TfrmFonts.h"
#include "host/acad.h"

namespace lumo::server {

inline constexpr std::u16string_view kSelectionSetName = u"SSText";
// The selection filter: entity type (code 0) "Text", single-line texts only.
inline constexpr std::int16_t kEntityTypeCode = 0;
inline constexpr std::u16string_view kTextFilter = u"Text";

// Adds the selection set "SSText". The name is ours: a set of that name left in the drawing (a
// Delete that failed, a script that stopped half way) is deleted and Add tried again. When that
// fails too, the host's answer to the first Add is the error.
host::IAcadSelectionSet AddSelectionSet(const host::IAcadSelectionSets& sets);

// Deletes the selection set when the command ends early; the normal end deletes it itself, so
// that a failure to delete is the command's.
class SelectionSetGuard {
public:
    explicit SelectionSetGuard(const host::IAcadSelectionSet& set) : set_(set) {}
    ~SelectionSetGuard();
    SelectionSetGuard(const SelectionSetGuard&) = delete;
    SelectionSetGuard& operator=(const SelectionSetGuard&) = delete;
    void Delete();

private:
    const host::IAcadSelectionSet& set_;
    bool armed_ = true;
};

// Each text of the set as a record, in the engine's order: its insertion point, its style's
// context (the lookup name kept) and its text in the memo's form, on one line.
editors::TextRecords GatherTexts(const host::IAcadSelectionSet& set, const host::IAcadTextStyles& styles, TfrmFonts& frmFonts);

// Writes each text, in the order given, converted back with its own style context. The first
// host error ends it; the texts after it are not written.
void WriteTexts(const std::vector<editors::TextWrite>& texts, TfrmFonts& frmFonts);

}  // namespace lumo::server
