#include "guess/reading_score.h"

#include <string>

#include "guess/hebrew_letter_model.h"

namespace lumo::guess {
namespace {

// Every Hebrew letter a reading holds: texts in a Hebrew font's style are mostly Hebrew.
constexpr double kPerHebrewLetter = 0.3;
// A word the word list knows: reversed words seldom are.
constexpr double kKnownWord = 2.5;
// Shape faults, each costing about what one badly placed letter does.
constexpr double kSpaceAtEnd = 1.5;
constexpr double kGluedToHebrew = 1.0;       // a digit or Latin letter touching a Hebrew one
constexpr double kLeadingZero = 1.5;         // "02", "04.3": a whole number begun with zero
constexpr double kUnbalancedBracket = 1.5;   // ")" before its "(", or "(" never closed
constexpr double kPunctuationBeforeWord = 1.0;  // ",word" at the start or after a blank
constexpr double kStrayCharacter = 0.5;      // C1 controls, private use, the code page's 0x80..0x9F marks
constexpr double kSignAfterNumber = 1.5;     // "02.3+", "%47": a sign or percent on the wrong side
// "31.5" where drafters write metres with two places ("5.13").
constexpr double kOnePlaceAfterTwoDigits = 0.5;
// A lower-case Latin letter: what a keyboard font's Hebrew reads as through any other form.
constexpr double kLowerCaseLatin = 0.4;

enum class Kind { Hebrew, Digit, Latin, Space, Punctuation, Stray, Other };

Kind KindOf(char16_t c) {
    if (IsHebrewLetter(c)) return Kind::Hebrew;
    if (c >= u'0' && c <= u'9') return Kind::Digit;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return Kind::Latin;
    if (c == u' ' || c == u'\t') return Kind::Space;
    if (c == u',' || c == u'.' || c == u':' || c == u';' || c == u'!' || c == u'?') return Kind::Punctuation;
    if ((c >= u'\u0080' && c <= u'\u009F') || (c >= u'\uE000' && c <= u'\uF8FF')) return Kind::Stray;
    switch (c) {  // what Windows-1255 puts at 0x80..0x9F, where DOS code page 862 has its letters
        case u'\u20AC': case u'\u201A': case u'\u0192': case u'\u201E': case u'\u2026': case u'\u2020':
        case u'\u2021': case u'\u02C6': case u'\u2030': case u'\u2039': case u'\u2018': case u'\u2019':
        case u'\u201C': case u'\u201D': case u'\u2022': case u'\u2013': case u'\u2014': case u'\u02DC':
        case u'\u2122': case u'\u203A': return Kind::Stray;
        default: return Kind::Other;
    }
}

// The Hebrew words: runs of letters, gershayim and geresh, without the quotes around them.
double WordsScore(std::u16string_view r) {
    double score = 0;
    std::size_t i = 0;
    while (i < r.size()) {
        if (LetterSymbol(r[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < r.size() && LetterSymbol(r[end]) != 0) ++end;
        std::size_t from = i, to = end;
        while (from < to && !IsHebrewLetter(r[from])) ++from;           // an opening quote
        while (to > from && r[to - 1] == u'"') --to;                      // a closing quote
        if (from < to) {
            const std::u16string_view word = r.substr(from, to - from);
            std::size_t letters = 0;
            for (const char16_t c : word) letters += IsHebrewLetter(c) ? 1 : 0;
            // A lone letter is a prefix ("ב-20") or a label: no evidence either way.
            if (letters > 1) {
                score += HebrewWordScore(word) + kPerHebrewLetter * static_cast<double>(letters);
                if (KnownHebrewWord(word)) score += kKnownWord;
            }
        }
        i = end;
    }
    return score;
}

double ShapeFaults(std::u16string_view r) {
    if (r.empty()) return 0;
    double faults = 0;
    if (KindOf(r.front()) == Kind::Space) faults += kSpaceAtEnd;
    if (KindOf(r.back()) == Kind::Space) faults += kSpaceAtEnd;
    int open = 0;
    Kind before = Kind::Space;  // the start of the text reads as a blank
    for (std::size_t i = 0; i < r.size(); ++i) {
        const char16_t c = r[i];
        const Kind kind = KindOf(c);
        const bool hebrewMeetsOther = (before == Kind::Hebrew && (kind == Kind::Digit || kind == Kind::Latin)) ||
                                      (kind == Kind::Hebrew && (before == Kind::Digit || before == Kind::Latin));
        if (hebrewMeetsOther) faults += kGluedToHebrew;
        if (kind == Kind::Digit && c == u'0' && before != Kind::Digit && i + 1 < r.size() && KindOf(r[i + 1]) == Kind::Digit) {
            const bool fraction = i > 0 && (r[i - 1] == u'.' || r[i - 1] == u',');
            if (!fraction) faults += kLeadingZero;
        }
        if (c == u'.' && before == Kind::Digit && i >= 2 && KindOf(r[i - 2]) == Kind::Digit && i + 1 < r.size() &&
            KindOf(r[i + 1]) == Kind::Digit && (i + 2 == r.size() || KindOf(r[i + 2]) != Kind::Digit)) {
            faults += kOnePlaceAfterTwoDigits;
        }
        if (kind == Kind::Punctuation && before == Kind::Space && i + 1 < r.size()) {
            const Kind next = KindOf(r[i + 1]);
            if (next == Kind::Hebrew || next == Kind::Latin) faults += kPunctuationBeforeWord;
        }
        if (c == u'(') ++open;
        if (c == u')') {
            if (open == 0) faults += kUnbalancedBracket;
            else --open;
        }
        if (kind == Kind::Stray) faults += kStrayCharacter;
        if (c >= u'a' && c <= u'z') faults += kLowerCaseLatin;
        const bool nextIsDigit = i + 1 < r.size() && KindOf(r[i + 1]) == Kind::Digit;
        const bool nextEndsToken = i + 1 == r.size() || KindOf(r[i + 1]) == Kind::Space;
        if ((c == u'+' || c == u'-' || c == u'\u00B1') && before == Kind::Digit && nextEndsToken) faults += kSignAfterNumber;
        if (c == u'%' && before == Kind::Space && nextIsDigit) faults += kSignAfterNumber;
        before = kind;
    }
    faults += kUnbalancedBracket * open;
    return faults;
}

}  // namespace

double ReadingScore(std::u16string_view reading) { return WordsScore(reading) - ShapeFaults(reading); }

}  // namespace lumo::guess
