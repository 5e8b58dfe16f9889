#pragma once
// The command line of lumo-scenario, apart from the process: runs one scenario against the
// target a factory makes, writes or compares its result.
//
//   lumo-scenario SCENARIO.json [--out RESULT.json] [--expect EXPECTED.json]
//
// Without --out and --expect the result goes to standard output. Exit status: 0 done (and
// matching), 1 the result differs from the expectation, 2 a bad command line, an unreadable or
// invalid scenario, or a scenario whose script is at fault (a prompt without an answer, an
// answer nobody asked for, ...).

#include <ostream>
#include <string>
#include <vector>

#include "simhost/command_target.h"

namespace lumo::simhost {

// `args` are the arguments after the program name, in UTF-8.
int RunScenarioTool(const std::vector<std::string>& args, const TargetFactory& makeTarget, std::ostream& out, std::ostream& err);

}  // namespace lumo::simhost
