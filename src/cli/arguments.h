#pragma once
// The command line of a `lumo` command: options and their values, flags, positional
// arguments, and the error every command reports a bad command line with.

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::cli {

// A bad command line: the message is printed before the usage, and the exit status is 2.
struct ArgumentError {
    std::string message;
};

struct ParsedArgs {
    std::map<std::string, std::string, std::less<>> values;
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
// "--name=value"; "--" ends the options. Later repeats of an option replace earlier ones.
ParsedArgs ParseArgs(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                     std::initializer_list<std::string_view> flagOptions);

// A sub-command's arguments; nullopt when they asked for help, which is then printed.
std::optional<ParsedArgs> ParseCommand(std::span<const std::string> args, std::initializer_list<std::string_view> valueOptions,
                                       std::initializer_list<std::string_view> flagOptions, std::ostream& out);

}  // namespace lumo::cli
