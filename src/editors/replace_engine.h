#pragma once
// The find-and-replace engine, apart from its window: the gathered texts and their order, the
// replace run over the memo's lines, and which texts the closing writes back. Plain code on
// plain data: the window (uEditor) shows the lines and asks the user, the Replace command
// (src/server/replace.cpp) selects, gathers and writes.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/style_context.h"
#include "host/acad.h"

namespace lumo::editors {

inline constexpr std::u16string_view kReplacementsMade = u" replacement was made";

// One gathered text.
struct rstrec {
    double x = 0;
    double y = 0;
    // The text's style context as gathered (its type, backward flag and font, whose symbol map
    // is the text's own); the write-back converts with it.
    StyleContext style;
    host::IAcadText obj;
    std::u16string s;  // as gathered, in the memo's form
    bool Update = false;
};

// The gathered texts in memo order: the record at index i belongs to memo line i. An entry
// Cancel has released is null.
using TextRecords = std::vector<std::unique_ptr<rstrec>>;

// A text as one memo line: a line break in it (CR LF, CR or LF) becomes one blank, since it
// would shift every later line onto another text's record.
std::u16string OneLine(std::u16string_view s);

// True when a comes before b: higher in the drawing first, and within 0.001 of the same height
// right to left; texts within 0.001 in both are equal.
bool ComesBefore(const rstrec& a, const rstrec& b);

// Sorts by ComesBefore, keeping equal texts in their order. The comparison is not a strict weak
// ordering (equality within 0.001 is not transitive), which the standard sorts require; this
// merge sort only ever asks "does the right one come before the left one", so it is safe with
// it and always ends.
void OrderRecords(TextRecords& records);

// ---- The replace run ----

// The user's answer to "Replace this occurrence?".
enum class ReplaceAnswer { Yes, No, Cancel, All };

// An occurrence the run asks about.
struct Occurrence {
    std::size_t line = 0;
    std::size_t column = 0;  // from 0, in code units
    // The lines as they stand, every replacement made so far included. The run stops asking at
    // the first All, so while it asks, every replacement in them was one the user said Yes to
    // (a window that changed its text on each Yes shows them already).
    const std::vector<std::u16string>& lines;
};

// Asked for each occurrence while the run prompts.
using AskToReplace = std::function<ReplaceAnswer(const Occurrence&)>;

struct ReplaceRunResult {
    std::vector<std::u16string> lines;
    int count = 0;
    // The lines in which something was replaced, ascending, each once.
    std::vector<std::size_t> changedLines;
    // Some replacement was made without asking (no prompting, or after All): whoever shows the
    // lines shows them again.
    bool unseenChanges = false;
};

// Finds `search` in every line from the first, exactly as it is written (code units, letter case
// counts), and replaces each occurrence by `replacement`, asking `ask` first while `prompting`:
// Yes replaces, No skips, All replaces this one and the rest without asking, Cancel ends the run.
// The scan goes on after the inserted (or skipped) text, so it never finds an occurrence in a
// replacement. An empty search string finds nothing.
ReplaceRunResult RunReplace(std::vector<std::u16string> lines, std::u16string_view search, std::u16string_view replacement,
                            bool prompting, const AskToReplace& ask);

// "N replacement was made".
std::u16string ReplacementsMessage(int count);

// ---- The write-back ----

// One text the closing writes: memo line `line` of record `record`, converted back with the
// record's style context and written to its entity.
struct TextWrite {
    std::size_t record = 0;
    host::IAcadText obj;
    StyleContext style;
    std::u16string line;  // in the memo's form
};

// The texts to write, in record order: those whose record is marked Update and whose memo line
// differs from what was gathered (a line that is again as gathered keeps its stored bytes).
// Released records and records past the memo's last line are not written.
std::vector<TextWrite> WriteBackPlan(const TextRecords& records, const std::vector<std::u16string>& lines);

}  // namespace lumo::editors
