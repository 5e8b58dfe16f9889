#include "cli/arguments.h"

#include "cli/lumo_cli.h"
#include "cli/text_io.h"
#include "platform/data_folder.h"

namespace lumo::cli {

ParsedArgs ParseArgs(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                     std::initializer_list<std::string_view> flagOptions,
                     std::initializer_list<std::string_view> repeatedOptions) {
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
        if (contains(valueOptions, name) || contains(repeatedOptions, name)) {
            std::string value;
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw ArgumentError{"option '" + name + "' needs a value"};
            }
            if (contains(repeatedOptions, name)) {
                parsed.repeated[name].push_back(std::move(value));
            } else {
                parsed.values[name] = std::move(value);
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
                                       std::initializer_list<std::string_view> flagOptions, std::ostream& out,
                                       std::initializer_list<std::string_view> repeatedOptions) {
    ParsedArgs parsed = ParseArgs(args, valueOptions, flagOptions, repeatedOptions);
    if (!parsed.help) return parsed;
    out << HelpText();
    return std::nullopt;
}

std::u16string FontNameArg(std::string_view arg) {
    if (auto text = Utf8ToUtf16(arg)) return std::move(*text);
    throw ArgumentError{"font file name '" + std::string(arg) + "' is not valid UTF-8"};
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::unique_ptr<TfrmFonts> OpenDefinitionFile(const std::string* fileArg) {
    if (fileArg == nullptr) return std::make_unique<TfrmFonts>(UserDataFolder());
    return std::make_unique<TfrmFonts>(TfrmFonts::DefinitionFile{PathFromUtf8(*fileArg)});
}

namespace {

std::string TypeList() {
    std::string list;
    for (const auto key : FontTypeKeys) {
        if (!list.empty()) list += ", ";
        list += key;
    }
    return list;
}

}  // namespace

fntType ParseType(std::string_view key) {
    if (const auto type = FontTypeFromKey(key)) return *type;
    throw ArgumentError{"unknown type '" + std::string(key) + "' (one of " + TypeList() + ")"};
}

}  // namespace lumo::cli
