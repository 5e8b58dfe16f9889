// The form guess over many strings: a style of 1,000 drafters' phrases in each stored form
// (items are strings, so the time per string is the reciprocal of items per second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drafter_phrases.h"
#include "fonts/TfrmFonts.h"
#include "guess/form_guess.h"

namespace {

using namespace lumo;

void BM_GuessThousandStrings(benchmark::State& state) {
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-bench-no-folder"};
    const guess::StoredForm form = guess::kAllStoredForms[static_cast<std::size_t>(state.range(0))];
    fonts.Restore(StyleContext{form.type, form.backward, u"", FontTypeSource::Definition});
    bench::DrafterPhrases phrases(11);
    std::vector<std::u16string> stored;
    for (int i = 0; i < 1000; ++i) stored.push_back(fonts.EditToacadWin(phrases.Phrase(1 + i % 6)));
    for (auto _ : state) benchmark::DoNotOptimize(guess::GuessStoredForm(fonts, StyleContext{}, stored));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
    state.SetLabel(std::string(FontTypeKey(form.type)) + (form.backward ? " backward" : ""));
}
BENCHMARK(BM_GuessThousandStrings)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
