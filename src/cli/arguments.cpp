#include "cli/arguments.h"

#include <ostream>

#include "cli/lumo_cli.h"

namespace lumo::cli {

ParsedArgs ParseArgs(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                     std::initializer_list<std::string_view> flagOptions) {
    auto contains = [](std::initializer_list<std::string_view> list, std::string_view name) {
        for (const auto item : list) {
            if (item == name) return true;
        }
        return false;
    };
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            continue;
        }
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        if (contains(valueOptions, name)) {
            if (eq != std::string::npos) {
                parsed.values[name] = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                parsed.values[name] = args[++i];
            } else {
                throw ArgumentError{"option '" + name + "' needs a value"};
            }
        } else if (contains(flagOptions, name)) {
            if (eq != std::string::npos) {
                throw ArgumentError{"option '" + name + "' takes no value"};
            }
            parsed.flags.insert(name);
        } else {
            throw ArgumentError{"unknown option '" + name + "'"};
        }
    }
    return parsed;
}

std::optional<ParsedArgs> ParseCommand(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                                       std::initializer_list<std::string_view> flagOptions, std::ostream& out) {
    ParsedArgs parsed = ParseArgs(args, valueOptions, flagOptions);
    if (!parsed.help) return parsed;
    out << HelpText();
    return std::nullopt;
}

}  // namespace lumo::cli
