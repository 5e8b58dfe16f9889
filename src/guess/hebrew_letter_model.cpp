#include "guess/hebrew_letter_model.h"

namespace lumo::guess {

double HebrewWordScore(std::u16string_view word) {
    std::size_t a = 0, b = 0;
    int cells = 0;
    for (const char16_t c : word) {
        const std::size_t s = LetterSymbol(c);
        cells += kLetterTrigramScores[(a * kLetterSymbols + b) * kLetterSymbols + s];
        a = b;
        b = s;
    }
    cells += kLetterTrigramScores[(a * kLetterSymbols + b) * kLetterSymbols];
    return cells / kLetterModelScale;
}

}  // namespace lumo::guess
