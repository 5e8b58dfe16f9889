#include "cli/font_type_commands.h"

#include <ostream>
#include <vector>

#include "cli/arguments.h"
#include "cli/lumo_cli.h"
#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"

namespace lumo::cli {

int RunFontType(std::span<const std::string> args, std::ostream& out) {
    const auto parsed = ParseCommand(args, {"--fonts"}, {}, out);
    if (!parsed) return kExitOk;
    if (parsed->positionals.empty()) throw ArgumentError{"font-type needs at least one FONTFILE"};
    std::vector<std::u16string> names;
    for (const auto& arg : parsed->positionals) names.push_back(FontNameArg(arg));
    const auto fonts = OpenDefinitionFile(parsed->Value("--fonts"));
    for (const auto& name : names) {
        fonts->SetFntType(name);
        out << FontTypeKey(fonts->cStType) << '\n';
    }
    return kExitOk;
}

int RunSetFontType(std::span<const std::string> args, std::ostream& out) {
    const auto parsed = ParseCommand(args, {"--fonts"}, {}, out);
    if (!parsed) return kExitOk;
    if (parsed->positionals.size() != 2) throw ArgumentError{"set-font-type needs FONTFILE and TYPE"};
    const std::u16string name = FontNameArg(parsed->positionals[0]);
    const fntType type = ParseType(parsed->positionals[1]);
    const auto fonts = OpenDefinitionFile(parsed->Value("--fonts"));
    fonts->changefnt(name, type);
    return kExitOk;
}

}  // namespace lumo::cli
