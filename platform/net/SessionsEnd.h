// The end of every network session (net/Session.h), for the process's end.
#pragma once

namespace net {

// Every session of the process cancels what still runs (each task completes with -999, handed
// to its delegate queue), refuses new tasks and stops its network thread, which has ended when
// this returns. Sessions made later start stopped. Call from one thread, not from a delegate
// queue's task.
void endAllSessions();

}  // namespace net
