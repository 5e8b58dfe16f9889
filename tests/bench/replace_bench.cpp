// Find and replace on many lines: the replace run without prompting over N lines with 10
// occurrences each, in the window (on the headless window system) and in the engine alone (both
// should grow linearly: the time per line flat), and the Replace command's gathering of N
// selected texts from the simulated host (with the host calls each text costs).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "codec/cp1255.h"
#include "editors/replace_engine.h"
#include "editors/uEditor.h"
#include "forms/combo_box.h"
#include "headless/backend.h"
#include "headless/simulated_keyboard.h"
#include "server/replace_texts.h"
#include "simhost/sim_host.h"

namespace {

using namespace lumo;

struct Rig {
    simhost::SimHost sim;
    headless::Backend backend;
    headless::SimulatedKeyboard keyboard;
    editors::KeyboardUnit unit{keyboard};
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-bench-no-folder"};
    host::IAcadApplication app{sim.Application()};

    std::unique_ptr<editors::TfrmEditor> Editor() {
        auto editor = std::make_unique<editors::TfrmEditor>(backend, unit, fonts);
        editor->iii = app;
        editor->iiap = app;
        editor->doc = app.ActiveDocument();
        return editor;
    }
};

// A line of a room schedule in visual order with ten occurrences of "12".
std::u16string ScheduleLine() { return Widen("12 \xF8\xE5\xE7\xE3 12 12 12 12 \xF7\xE5\xEE\xE4 12 12 12 12 12"); }

void BM_ReplaceRunWithoutPrompting(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    Rig rig;
    const auto editor = rig.Editor();
    for (std::size_t i = 0; i < lines; ++i) {
        editor->blines.push_back(std::make_unique<editors::rstrec>());
        editor->blines.back()->s = ScheduleLine();
    }
    editor->ChAll->SetChecked(false);
    editor->cbxsearch->SetText(u"12");
    editor->cbxReplace->SetText(u"345");
    for (auto _ : state) {
        state.PauseTiming();
        editor->ToolButton4Click();  // every line as gathered again
        state.ResumeTiming();
        editor->ToolButton1Click();
    }
    state.SetComplexityN(state.range(0));
    state.counters["per_line_ns"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceRunWithoutPrompting)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ReplaceEngineRun(benchmark::State& state) {
    const std::vector<std::u16string> lines(static_cast<std::size_t>(state.range(0)), ScheduleLine());
    for (auto _ : state) {
        const editors::ReplaceRunResult run = editors::RunReplace(lines, u"12", u"345", false, nullptr);
        benchmark::DoNotOptimize(run.count);
    }
    state.SetComplexityN(state.range(0));
    state.counters["per_line_ns"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceEngineRun)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_GatherSelectedTexts(benchmark::State& state) {
    const auto texts = static_cast<std::size_t>(state.range(0));
    Rig rig;
    rig.sim.drawing().styles.push_back({u"WIN", u"zovrin2.shx", 0});
    std::vector<std::string> names;
    for (std::size_t i = 0; i < texts; ++i) {
        simhost::Entity e;
        e.kind = simhost::EntityKind::Text;
        e.styleName = u"WIN";
        e.textString = ScheduleLine();
        e.insertion = {static_cast<double>(i % 7), static_cast<double>(i / 7), 0};
        const auto handle = rig.sim.drawing().Add(e).handle;
        const std::u16string h = simhost::FormatHandle(handle);
        names.emplace_back(h.begin(), h.end());
    }
    const host::IAcadDocument doc = rig.app.ActiveDocument();
    std::size_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.sim.Answer(simhost::UserAnswer::Select(names));
        const host::IAcadSelectionSet set = server::AddSelectionSet(doc.SelectionSets());
        set.SelectOnScreen(server::kEntityTypeCode, host::Variant(std::u16string(server::kTextFilter)));
        const std::size_t before = rig.sim.log().size();
        state.ResumeTiming();
        const editors::TextRecords records = server::GatherTexts(set, doc.TextStyles(), rig.fonts);
        state.PauseTiming();
        calls = rig.sim.log().size() - before;
        set.Delete();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["host_calls_per_text"] = static_cast<double>(calls) / static_cast<double>(texts);
}
BENCHMARK(BM_GatherSelectedTexts)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
