#include "guess/first_guess.h"

#include <vector>

#include "fonts/TfrmFonts.h"
#include "guess/form_guess.h"

namespace lumo::guess {

std::optional<fntType> ConfidentFontType(TfrmFonts& fonts, const StyleContext& style, std::span<const std::u16string> texts) {
    if (style.source != FontTypeSource::Default) return std::nullopt;
    std::vector<StoredForm> candidates;
    for (std::size_t t = 0; t < kFontTypeCount; ++t) candidates.push_back(StoredForm{static_cast<fntType>(t), style.backward});
    const FormGuess g = GuessStoredForm(fonts, style, texts, candidates);
    if (g.answers.empty() || !g.readsHebrew) return std::nullopt;
    const FormAnswer& best = g.answers.front();
    if (best.confidence < kConfidentShare || best.forms.size() != 1) return std::nullopt;
    if (best.forms.front().type == style.type) return std::nullopt;
    return best.forms.front().type;
}

}  // namespace lumo::guess
