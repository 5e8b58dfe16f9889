#pragma once
// simhost.exe --measure [COUNT]: what one call of a host object costs on the ways the add-in can
// reach it, COUNT calls of Get("Handle") on a text each (default 10000):
//   direct          the simulated host's Dispatch itself (no COM);
//   COM, raw        IDispatch::Invoke on the host object's COM wrapper, DISPID looked up once;
//   COM, adapter    through DispatchFromComObject over that wrapper, as the add-in calls the
//                   host inside the CAD program (one process, one apartment);
//   other process   the same through a proxy to simhost.exe started by COM as a local server
//                   (needs --register; skipped when that cannot be started).
// Then keystrokes: the work one keystroke makes in the line editor (Edit1Change) — the whole
// edit line encoded for the text's font type (TfrmFonts::EditToacadWin), written as the text's
// TextString, the text updated — for a line of 20 and of 80 characters and a few font types,
// COUNT / 10 keystrokes each, against the text reached the add-in's way in process (the
// adapter over COM) and in the other process. Each figure is split into the conversion and
// the two host calls.
// A measurement for people to read; nothing checks the figures. The calling thread must be in
// a single-threaded apartment. Returns the process exit status.

#include <ostream>

namespace lumo::simhost::win {

int RunCallTiming(long count, std::ostream& out);

}  // namespace lumo::simhost::win
