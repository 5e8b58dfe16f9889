#pragma once
// The `lumo` command-line tool: stored strings <-> edited text through the conversion
// pipelines, and look-ups and changes of the font definition file. Everything the tool does
// goes through RunLumo so that it can be driven without a process.

#include <iosfwd>
#include <span>
#include <string>

namespace lumo::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;      // some input line could not be converted, or a file failed
inline constexpr int kExitBadArguments = 2;  // the command line itself is wrong

// Runs one `lumo` invocation. `args` are the arguments after the program name, in UTF-8.
// Text lines are read from `in`, results go to `out`, messages to `err`. Returns the exit status.
int RunLumo(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

// The full help text (`lumo --help`).
const char* HelpText();

// The end of a command that read lines from `in` and wrote results to `out`: the exit status,
// with a message on `err` when either stream failed. `allRead` is false when some line could
// not be read.
int FinishLines(std::istream& in, std::ostream& out, std::ostream& err, bool allRead);

}  // namespace lumo::cli
