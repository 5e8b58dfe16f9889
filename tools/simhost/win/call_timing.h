#pragma once
// simhost.exe --measure [COUNT]: what one call of a host object costs on the ways the add-in can
// reach it, COUNT calls of Get("Handle") on a text each (default 10000):
//   direct          the simulated host's Dispatch itself (no COM);
//   COM, raw        IDispatch::Invoke on the host object's COM wrapper, DISPID looked up once;
//   COM, adapter    through DispatchFromComObject over that wrapper, as the add-in calls the
//                   host inside the CAD program (one process, one apartment);
//   other process   the same through a proxy to simhost.exe started by COM as a local server
//                   (needs --register; skipped when that cannot be started).
// A measurement for people to read; nothing checks the figures. The calling thread must be in
// a single-threaded apartment. Returns the process exit status.

#include <ostream>

namespace lumo::simhost::win {

int RunCallTiming(long count, std::ostream& out);

}  // namespace lumo::simhost::win
