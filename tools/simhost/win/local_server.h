#pragma once
// simhost.exe as an out-of-process COM server (started by COM with -Embedding through the
// LocalServer32 key that --register writes): it serves the application object of a simulated
// host with a small drawing (one text, handle 2A) to one client, and ends when that client has
// let go of the application object (so a client holds it while it uses any object it reached
// from it), when no client comes within half a minute, or after ten minutes at most. It is not
// put in the running object table: the table's reference would keep it alive after its client
// has gone.
//
// The calling thread must be in a single-threaded apartment. Returns the process exit status.

#include "simhost/sim_host.h"

namespace lumo::simhost::win {

int RunLocalServer();

// The drawing the local server and the call timing work on.
Drawing TimingDrawing();

}  // namespace lumo::simhost::win
