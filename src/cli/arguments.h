#pragma once
// The command line of the `lumo` tool's sub-commands: options, values and the errors that make
// a command line wrong, shared by every sub-command.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/TfrmFonts.h"

namespace lumo::cli {

// A bad command line: the message is printed before the usage, and the exit status is 2.
struct ArgumentError {
    std::string message;
};

struct ParsedArgs {
    std::map<std::string, std::string, std::less<>> values;
    // Options that may be given more than once, every value in order.
    std::map<std::string, std::vector<std::string>, std::less<>> repeated;
    std::set<std::string, std::less<>> flags;
    std::vector<std::string> positionals;
    bool help = false;

    const std::string* Value(std::string_view name) const {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
    bool Flag(std::string_view name) const { return flags.contains(name); }
};

// Parses the arguments after the command name. Options may be written "--name value" or
// "--name=value"; "--" ends the options. Later repeats of an option replace earlier ones, but
// for those of `repeatedOptions`, which keep every value.
ParsedArgs ParseArgs(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                     std::initializer_list<std::string_view> flagOptions,
                     std::initializer_list<std::string_view> repeatedOptions = {});

// A sub-command's arguments; nullopt when they asked for help, which is then printed.
std::optional<ParsedArgs> ParseCommand(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                                       std::initializer_list<std::string_view> flagOptions, std::ostream& out,
                                       std::initializer_list<std::string_view> repeatedOptions = {});

// A font type by its key, any letter case; an ArgumentError naming the keys otherwise.
fntType ParseType(std::string_view key);

// A font file name from the command line, as the holder takes it.
std::u16string FontNameArg(std::string_view arg);

std::filesystem::path PathFromUtf8(std::string_view utf8);

// The holder with the font list of the definition file named by --fonts, or of the user's
// one (in the data folder) without it.
std::unique_ptr<TfrmFonts> OpenDefinitionFile(const std::string* fileArg);

}  // namespace lumo::cli
