// How often the form guesser names the form a text was stored in: drafters' phrases
// (drafter_phrases.h) stored in each of the ten forms with the project's own codec, guessed
// back, per form and per phrase length, for single strings and for styles of five strings.
// Run by ./dev bench after the timings; `lumo_guess_accuracy [SAMPLES]` alone.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "drafter_phrases.h"
#include "fonts/TfrmFonts.h"
#include "guess/form_guess.h"

namespace {

using namespace lumo;
using guess::StoredForm;

constexpr int kMaxTokens = 6;
constexpr double kConfident = 0.9;  // the add-in's threshold (editors/first_guess.h)

struct Tally {
    long right = 0, total = 0, confident = 0, confidentWrong = 0;
    void Add(bool ok, bool sure) {
        ++total;
        right += ok ? 1 : 0;
        confident += sure ? 1 : 0;
        confidentWrong += (sure && !ok) ? 1 : 0;
    }
    double Percent() const { return total ? 100.0 * static_cast<double>(right) / static_cast<double>(total) : 0; }
};

std::string FormName(StoredForm f) {
    std::string name(FontTypeKey(f.type));
    if (f.backward) name += " back";
    return name;
}

// Stores `phrases` in `form` as the add-in's line editor would write them.
std::vector<std::u16string> Store(TfrmFonts& fonts, StoredForm form, const std::vector<std::u16string>& phrases) {
    fonts.Restore(StyleContext{form.type, form.backward, u"", FontTypeSource::Definition});
    std::vector<std::u16string> stored;
    for (const auto& p : phrases) stored.push_back(fonts.EditToacadWin(p));
    return stored;
}

struct Run {
    const char* title;
    bool directionKnown;  // only the five forms of the style's direction are candidates
};

void Measure(const Run& run, int samples) {
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-guess-accuracy-no-folder"};
    std::array<std::array<Tally, kMaxTokens + 1>, guess::kAllStoredForms.size()> single{}, styles{};
    Tally singleGoal, styleGoal;
    bench::DrafterPhrases phrases(7);
    for (std::size_t f = 0; f < guess::kAllStoredForms.size(); ++f) {
        const StoredForm form = guess::kAllStoredForms[f];
        std::vector<StoredForm> candidates;
        for (const StoredForm c : guess::kAllStoredForms) {
            if (!run.directionKnown || c.backward == form.backward) candidates.push_back(c);
        }
        for (int tokens = 1; tokens <= kMaxTokens; ++tokens) {
            for (int i = 0; i < samples; ++i) {
                std::vector<std::u16string> style;
                for (int k = 0; k < 5; ++k) style.push_back(phrases.Phrase(tokens));
                const auto stored = Store(fonts, form, style);
                const auto one = guess::GuessStoredForm(fonts, StyleContext{}, std::span(stored).first(1), candidates);
                const bool oneOk = one.answers.front().Holds(form);
                const bool oneSure = one.readsHebrew && one.answers.front().confidence >= kConfident;
                single[f][tokens].Add(oneOk, oneSure);
                if (tokens >= 3) singleGoal.Add(oneOk, oneSure);
                const auto five = guess::GuessStoredForm(fonts, StyleContext{}, stored, candidates);
                const bool fiveOk = five.answers.front().Holds(form);
                const bool fiveSure = five.readsHebrew && five.answers.front().confidence >= kConfident;
                styles[f][tokens].Add(fiveOk, fiveSure);
                if (tokens >= 2) styleGoal.Add(fiveOk, fiveSure);
            }
        }
    }
    auto table = [&](const char* what, const auto& tallies) {
        std::printf("\n%s, %s: %% right by phrase length (tokens)\n%-22s", run.title, what, "stored form");
        for (int t = 1; t <= kMaxTokens; ++t) std::printf("%8d", t);
        std::printf("\n");
        for (std::size_t f = 0; f < tallies.size(); ++f) {
            std::printf("%-22s", FormName(guess::kAllStoredForms[f]).c_str());
            for (int t = 1; t <= kMaxTokens; ++t) std::printf("%8.2f", tallies[f][t].Percent());
            std::printf("\n");
        }
    };
    table("single strings", single);
    table("styles of 5 strings", styles);
    auto goal = [](const char* what, const Tally& t, double target) {
        std::printf("%-44s %7.3f%% right (goal %.1f%%), %ld of %ld; confidence >= %.2f on %.1f%% of them, %ld of those wrong\n",
                    what, t.Percent(), target, t.right, t.total, kConfident,
                    100.0 * static_cast<double>(t.confident) / static_cast<double>(t.total), t.confidentWrong);
    };
    std::printf("\n%s\n", run.title);
    goal("  styles of 5 strings of 2 tokens or more:", styleGoal, 99.5);
    goal("  single strings of 3 tokens or more:", singleGoal, 98.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 400;
    std::printf("Form guess accuracy: %d samples per form and length, phrases from drafter_phrases.cpp\n", samples);
    Measure(Run{"ten forms (direction unknown)", false}, samples);
    Measure(Run{"five forms (the style's direction known, as in the add-in)", true}, samples);
    return 0;
}
