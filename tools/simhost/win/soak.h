#pragma once
// simhost.exe --soak: the same scenarios run round after round in this one process, through
// the real lumo.dll and its real windows, while what the process holds is read at intervals
// (ReadProcessResources). A command that leaves a window, a GDI object, a kernel handle, memory
// or a COM object behind each time shows as a count that grows with the rounds.
//
//   simhost.exe --soak ROUNDS [--every K] [--csv FILE] SCENARIO.json...
//
// After each scenario simhost lets go of the add-in and asks COM to free unused libraries, as a
// CAD program may after every command: the add-in's module state is freed, and lumo.dll, which
// keeps itself loaded once used, must then say no object of it is alive.
//
// Every round's result must equal the first round's (the add-in carries nothing from one
// command to the next that changes what it does), no script may be at fault, and after the
// first rounds (warm-up: Wine and the system libraries make their caches there) the counts must
// stay flat: windows and host objects exactly, GDI objects and kernel handles within a few
// (the system's own caches), memory by less than a leak of a kilobyte a command. Prints a table
// of the samples and the growth; exit status 0 flat, 1 growing or a round that differs, 2 a
// bad command line or a scenario that cannot be read or run.

#include <ostream>
#include <string>
#include <vector>

namespace lumo::simhost::win {

int RunSoak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lumo::simhost::win
