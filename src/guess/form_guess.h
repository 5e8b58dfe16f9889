#pragma once
// Which stored form a style's texts are in, guessed from the texts alone: each candidate form
// decodes them through the line family, each reading is scored (reading_score.h), and the
// forms are ranked with a confidence. Forms that read every text the same and would store
// those readings back the same are one answer: nothing in the texts tells them apart.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "codec/font_type.h"
#include "fonts/style_context.h"

namespace lumo {
class TfrmFonts;
}

namespace lumo::guess {

// A stored form: a font type, and whether the style writes backwards.
struct StoredForm {
    fntType type = fntType::DosHebrew;
    bool backward = false;
    friend bool operator==(const StoredForm&, const StoredForm&) = default;
};

// The ten forms, in type order, forward before backward.
inline constexpr std::array<StoredForm, 2 * kFontTypeCount> kAllStoredForms = [] {
    std::array<StoredForm, 2 * kFontTypeCount> forms{};
    for (std::size_t i = 0; i < forms.size(); ++i) forms[i] = StoredForm{static_cast<fntType>(i / 2), i % 2 == 1};
    return forms;
}();

struct FormAnswer {
    std::vector<StoredForm> forms;        // one or more forms the texts cannot tell apart
    double score = 0;                     // evidence in nats; higher reads better
    double confidence = 0;                // share of the belief, 0..1; the answers' shares add to 1
    std::vector<std::u16string> readings; // the texts as these forms decode them (line family)
    bool Holds(StoredForm f) const;
};

struct FormGuess {
    std::vector<FormAnswer> answers;  // best first; empty when no candidate was given
    // True when the best answer reads some Hebrew letter: without one there is nothing to go by.
    bool readsHebrew = false;
};

// Decodes `stored` (the texts of `style`, as the drawing holds them, in Windows-1255 code
// units) with each of `candidates` through `fonts`: the style's context with the candidate's
// type and direction, so the style's font keeps its symbol maps. The holder's current context
// is put back afterwards. Empty texts count for nothing.
FormGuess GuessStoredForm(TfrmFonts& fonts, const StyleContext& style, std::span<const std::u16string> stored,
                          std::span<const StoredForm> candidates = kAllStoredForms);

}  // namespace lumo::guess
