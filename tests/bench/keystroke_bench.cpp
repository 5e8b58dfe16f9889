// Keystroke to drawing, in process: the work the line editor does for every change of its edit
// line — encode the whole line, write it into the text entity, update the entity — against the
// simulated host through its automation objects, for lines of growing length.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "codec/cp1255.h"
#include "fonts/TfrmFonts.h"
#include "host/acad.h"
#include "simhost/sim_host.h"

namespace {

using namespace lumo;

void BM_KeystrokeToDrawing(benchmark::State& state) {
    simhost::SimHost sim;
    simhost::Entity text;
    text.kind = simhost::EntityKind::Text;
    text.styleName = u"Standard";
    text.height = 2.5;
    const std::uint64_t handle = sim.drawing().Add(text).handle;

    const host::IAcadApplication app(sim.Application());
    const host::IAcadText entity(app.ActiveDocument().HandleToObject(simhost::FormatHandle(handle)).object());

    TfrmFonts fonts{std::filesystem::temp_directory_path() / "lumo-bench-no-folder"};
    fonts.cStType = static_cast<fntType>(state.range(0));
    // A typed line of the given length: Hebrew words with a dimension.
    const std::u16string word = Widen("\xF7\xE9\xF8 \xE1\xE8\xE5\xEF 2.40 ");
    std::u16string line;
    while (line.size() < static_cast<std::size_t>(state.range(1))) line += word;
    line.resize(static_cast<std::size_t>(state.range(1)));

    for (auto _ : state) {
        entity.TextString(fonts.EditToacadWin(line));
        entity.Update();
    }
    state.SetLabel(std::string(FontTypeKey(fonts.cStType)));
}
BENCHMARK(BM_KeystrokeToDrawing)->ArgsProduct({{0, 3, 4}, {20, 80}});

}  // namespace
