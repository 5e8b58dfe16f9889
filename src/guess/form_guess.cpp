#include "guess/form_guess.h"

#include <algorithm>
#include <cmath>

#include "codec/cp1255.h"
#include "codec/run_reversal.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"
#include "guess/hebrew_letter_model.h"
#include "guess/reading_score.h"

namespace lumo::guess {
namespace {

// A text a form decodes but would not store back as it is stored: the bytes are not that
// form's (Windows letters read through a DOS form, which passes them as they are). Such a
// reading can look right while the form is wrong, so it costs about what a short word gives.
constexpr double kNotStoredBack = 6.0;

// Styles that write backwards are few: between two forms that read alike, the forward one.
constexpr double kBackwardPrior = 0.25;

// Confidence is the softmax of the scores; a difference of this many nats is a factor e.
constexpr double kScoreTemperature = 1.0;

// Makes each candidate's context the holder's current one, and puts back what it had.
class FormContext {
public:
    FormContext(TfrmFonts& fonts, const StyleContext& style) : fonts_(fonts), saved_(fonts.Context()), style_(style) {}
    ~FormContext() { fonts_.Restore(saved_); }
    FormContext(const FormContext&) = delete;
    FormContext& operator=(const FormContext&) = delete;
    void Use(StoredForm f) {
        style_.type = f.type;
        style_.backward = f.backward;
        fonts_.Restore(style_);
    }

private:
    TfrmFonts& fonts_;
    const StyleContext saved_;
    StyleContext style_;
};

// One candidate's readings, what it would store for them, and its score.
struct Trial {
    StoredForm form;
    std::vector<std::u16string> readings;
    std::vector<std::u16string> storedBack;
    double score = 0;
};

// The TrueType decode is not the inverse of its encode: a text that starts with a number or
// a Latin word reads back with that run moved to the end and a blank in front (" קומה2" for
// "2 קומה"), and brackets at either end turn, while both store as the same bytes. So a
// TrueType string is also read the other ways a right-to-left line can be unfolded (either
// paragraph direction, the reversals in either order, brackets either way round) and with its
// trailing run put back in front; each reading the form stores as exactly these bytes is a
// text the drafter may have typed, and the best of them is the fair score.
std::vector<std::u16string> TrueTypeReadings(const std::u16string& reading, const std::u16string& stored, bool backward) {
    std::vector<std::u16string> readings;
    std::string bytes = Narrow(stored);
    if (backward) ReverseInPlace(bytes);
    for (const auto direction : {ParagraphDirection::LeftToRight, ParagraphDirection::RightToLeft}) {
        std::string a = ReverseStr(bytes);
        a = VisualOrder(direction, a);
        ReverseNonHebrewRunsInPlace(a);
        std::string b = VisualOrder(direction, bytes);
        ReverseNonHebrewRunsInPlace(b);
        ReverseInPlace(b);
        std::string c = ReverseStr(bytes);
        ReverseNonHebrewRunsInPlace(c);
        c = VisualOrder(direction, c);
        for (std::string* t : {&a, &b, &c}) {
            readings.push_back(Widen(*t));
            std::u16string mirrored = readings.back();
            for (auto& ch : mirrored) ch = ch == u'(' ? u')' : ch == u')' ? u'(' : ch;
            readings.push_back(std::move(mirrored));
        }
    }
    if (reading.size() >= 2 && reading.front() == u' ') {
        std::size_t tail = reading.size();
        while (tail > 1 && !IsHebrewLetter(reading[tail - 1]) && reading[tail - 1] != u' ' && reading[tail - 1] != u'"') --tail;
        if (tail < reading.size() && tail > 1 && reading[tail - 1] != u' ') {
            readings.push_back(reading.substr(tail) + u" " + reading.substr(1, tail - 1));
        }
    }
    return readings;
}

double TrueTypeScore(const TfrmFonts& fonts, const std::u16string& reading, const std::u16string& stored) {
    double best = ReadingScore(reading);
    for (const auto& typed : TrueTypeReadings(reading, stored, fonts.cStBack)) {
        if (typed == reading) continue;
        const double score = ReadingScore(typed);
        if (score > best && fonts.EditToacadWin(typed) == stored) best = score;
    }
    return best;
}

Trial Try(TfrmFonts& fonts, StoredForm form, std::span<const std::u16string> stored) {
    Trial t{form, {}, {}, form.backward ? -kBackwardPrior : 0.0};
    t.readings.reserve(stored.size());
    t.storedBack.reserve(stored.size());
    for (const auto& s : stored) {
        std::u16string reading = fonts.AcadToEditWin(s);
        std::u16string back = fonts.EditToacadWin(reading);
        if (!s.empty()) {
            t.score += form.type == fntType::TrueType ? TrueTypeScore(fonts, reading, s) : ReadingScore(reading);
            if (back != s) t.score -= kNotStoredBack;
        }
        t.readings.push_back(std::move(reading));
        t.storedBack.push_back(std::move(back));
    }
    return t;
}

bool ReadsHebrew(const std::vector<std::u16string>& readings) {
    for (const auto& r : readings) {
        if (std::any_of(r.begin(), r.end(), IsHebrewLetter)) return true;
    }
    return false;
}

}  // namespace

bool FormAnswer::Holds(StoredForm f) const { return std::find(forms.begin(), forms.end(), f) != forms.end(); }

FormGuess GuessStoredForm(TfrmFonts& fonts, const StyleContext& style, std::span<const std::u16string> stored,
                          std::span<const StoredForm> candidates) {
    std::vector<Trial> trials;
    trials.reserve(candidates.size());
    {
        FormContext context(fonts, style);
        for (const StoredForm f : candidates) {
            context.Use(f);
            trials.push_back(Try(fonts, f, stored));
        }
    }

    FormGuess guess;
    for (auto& t : trials) {
        const auto same = std::find_if(guess.answers.begin(), guess.answers.end(), [&](const FormAnswer& a) {
            const Trial& first = *std::find_if(trials.begin(), trials.end(), [&](const Trial& o) { return o.form == a.forms.front(); });
            return first.readings == t.readings && first.storedBack == t.storedBack;
        });
        if (same != guess.answers.end()) {
            same->forms.push_back(t.form);
            continue;
        }
        guess.answers.push_back(FormAnswer{{t.form}, t.score, 0, t.readings});
    }
    std::stable_sort(guess.answers.begin(), guess.answers.end(),
                     [](const FormAnswer& a, const FormAnswer& b) { return a.score > b.score; });
    if (guess.answers.empty()) return guess;

    const double best = guess.answers.front().score;
    double total = 0;
    for (auto& a : guess.answers) total += (a.confidence = std::exp((a.score - best) / kScoreTemperature));
    for (auto& a : guess.answers) a.confidence /= total;
    guess.readsHebrew = ReadsHebrew(guess.answers.front().readings);
    return guess;
}

}  // namespace lumo::guess
