// Keystroke cost: one whole line pipeline (decode or encode) on an 80-byte mixed line, next to
// our VisualOrder alone on the same lines.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_lines.h"
#include "codec/cp1255.h"
#include "codec/visual_order.h"
#include "fonts/TfrmFonts.h"

namespace {

using namespace lumo;

std::vector<std::u16string> WideLines() {
    std::vector<std::u16string> lines;
    for (const auto& line : bench::MixedLines()) lines.push_back(Widen(line));
    return lines;
}

void BM_OurVisualOrderAlone(benchmark::State& state) {
    const auto lines = bench::MixedLines();
    for (auto _ : state) {
        for (const auto& line : lines) benchmark::DoNotOptimize(VisualOrder(ParagraphDirection::LeftToRight, line));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_OurVisualOrderAlone);

template <bool Encode>
void BM_LinePipeline(benchmark::State& state) {
    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-bench-no-folder"};
    fonts.cStType = static_cast<fntType>(state.range(0));
    fonts.cStBack = false;
    const auto lines = WideLines();
    for (auto _ : state) {
        for (const auto& line : lines) {
            benchmark::DoNotOptimize(Encode ? fonts.EditToacadWin(line) : fonts.AcadToEditWin(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    state.SetLabel(std::string(FontTypeKey(fonts.cStType)));
}
BENCHMARK_TEMPLATE(BM_LinePipeline, false)->Name("BM_LineDecode")->DenseRange(0, 4);
BENCHMARK_TEMPLATE(BM_LinePipeline, true)->Name("BM_LineEncode")->DenseRange(0, 4);

}  // namespace
