// The multiline editor on long texts: reading a stored text of N paragraphs and loading it into
// the memo (ReadMultilineText, FillMemo: split, decode each paragraph), and writing it back after
// every paragraph was changed (EditedText, WriteMultilineText: encode each line, join with \P,
// one TextString write), against the simulated host and the headless window system. Both should
// grow linearly with N.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "codec/cp1255.h"
#include "editors/edi.h"
#include "headless/backend.h"
#include "headless/simulated_keyboard.h"
#include "server/multiline_texts.h"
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
    std::uint64_t handle = 0;
    host::IAcadMText mtext;

    explicit Rig(std::size_t paragraphs) {
        sim.drawing().styles.push_back({u"WIN", u"zovrin2.shx", 0});
        // A note of Hebrew paragraphs in visual order, as a Windows font stores them.
        const std::u16string paragraph = Widen("2.40 \xEF\xE5\xE8\xE1 \xF8\xE9\xF7 \xE4\xF8\xE9\xE3");
        std::u16string text;
        for (std::size_t i = 0; i < paragraphs; ++i) text += paragraph + u"\\P";
        simhost::Entity e;
        e.kind = simhost::EntityKind::MText;
        e.styleName = u"WIN";
        e.textString = std::move(text);
        handle = sim.drawing().Add(e).handle;
        mtext = host::IAcadMText(app.ActiveDocument().HandleToObject(simhost::FormatHandle(handle)).object());
    }
    void Load(editors::Tfrmmtext& editor) { editor.FillMemo(server::ReadMultilineText(editor.doc, mtext, fonts)); }
    std::unique_ptr<editors::Tfrmmtext> Editor() {
        auto editor = std::make_unique<editors::Tfrmmtext>(backend, unit, fonts);
        editor->iii = app;
        editor->iiap = app;
        editor->doc = app.ActiveDocument();
        return editor;
    }
};

void BM_MultilineLoad(benchmark::State& state) {
    Rig rig(static_cast<std::size_t>(state.range(0)));
    const auto editor = rig.Editor();
    for (auto _ : state) rig.Load(*editor);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MultilineLoad)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_MultilineWriteAllChanged(benchmark::State& state) {
    Rig rig(static_cast<std::size_t>(state.range(0)));
    const auto editor = rig.Editor();
    rig.Load(*editor);
    std::vector<std::u16string> lines = editor->Memo1->Lines();
    for (auto& line : lines) line += u"!";
    editor->Memo1->SetLines(lines);
    for (auto _ : state) server::WriteMultilineText(rig.app, rig.mtext, editor->EditedText());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MultilineWriteAllChanged)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
