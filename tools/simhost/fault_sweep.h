#pragma once
// The fault sweep: a scenario is run once as it is, counting its host calls, and then once for
// each host call n with exactly that call failing (E_FAIL, "Fault sweep: host call n fails", on
// whatever member it is). Every run must end cleanly:
//   * no exception escapes a call, and no internal error reaches a command's boundary
//     (E_UNEXPECTED: an exception that is no host error);
//   * every call returns S_OK or a failure with a description;
//   * after every call no window of the add-in is left (shown or hidden), no language hook is
//     installed, the English layout is active and no timer runs;
//   * no entity changes that the command was not working on: in the call that met the fault,
//     an entity (or the active style, the variables, the styles) that differs from before the
//     call must be one that the fault-free run of that call read, wrote or changed; and at the
//     end of the run one that differs from the original drawing must be one that the fault-free
//     run read, wrote or changed in any call;
//   * where the fault-free run of the call writes a text's string and ends with it as it was
//     (the line editor's Cancel puts the original back, Newtext's Cancel empties its line), the
//     faulted run ends the call with it as it was too, unless the failing call is the write of
//     that string itself.
// A failing call usually ends the command before its editor opens, so the user's actions and
// answers meant for it go unused or reach later windows and prompts: such script errors are
// expected in faulted runs and only counted ("astray"). That is also why the drawing is held to
// what the fault-free run read, wrote or changed rather than to what it wrote alone (answers
// meant for one text may reach another the command also worked on), and why the layout is not
// checked after a call the scripted user broke off (its window was torn down, not closed; a real
// user would still be at it). What the simulated host cannot model is a finding. The fault-free
// run must play its script fully. The runs are in process; a crash or a hang ends the sweep (the
// caller keeps a time limit per run).

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/command_target.h"
#include "simhost/scenario.h"

namespace lumo::simhost {

enum class SweepFailure : std::uint8_t {
    CrashOrException,      // an exception escaped, or an internal error reached the boundary
    WindowLeftOpen,        // a window of the add-in exists after a call
    HookLeft,              // a language hook is installed after a call
    LayoutNotEnglish,      // another layout than English is active after a call
    TimerRunning,          // a timer runs after a call
    BadHResult,            // neither S_OK nor a failure with a description
    ForeignEntityChanged,  // an entity changed that the command was not working on
    CancelNotRestored,     // the text the fault-free run gives back is not given back
};
inline constexpr std::size_t kSweepFailureKinds = 8;

// The table's column heading of a kind: "crash/exception", "window", ...
std::string_view SweepFailureName(SweepFailure kind);

struct SweepFinding {
    int hostCall = 0;  // the host call that failed; 0: the fault-free run
    SweepFailure kind = SweepFailure::CrashOrException;
    std::string text;  // what was wrong, and after which call of the script
};

struct ScenarioSweep {
    std::string name;
    int hostCalls = 0;  // in the fault-free run
    int runs = 0;       // the fault-free run and one per host call
    int astray = 0;     // faulted runs whose script could not all be played (expected)
    std::array<int, kSweepFailureKinds> failedRuns{};  // per kind, the runs that failed so
    std::vector<SweepFinding> findings;
    // The fault-free run could not play the scenario's script: the scenario is at fault, and no
    // fault was injected.
    std::vector<std::string> scriptErrors;

    bool Failed() const;
};

// Sweeps one scenario with the target `makeTarget` makes. `starting`, when given, is told of
// each run before it starts, in words ("edit_routes, host call 17 failing").
ScenarioSweep SweepScenario(const Scenario& scenario, std::string name, const TargetFactory& makeTarget,
                            const std::function<void(const std::string&)>& starting = {});

// The table: per scenario its host calls, runs, runs gone astray and runs failed by kind, and a
// line of totals; then the findings, at most `findingsShown` per scenario and kind (the rest
// counted).
void PrintSweepTable(const std::vector<ScenarioSweep>& sweeps, std::ostream& out, std::size_t findingsShown = 5);

}  // namespace lumo::simhost
