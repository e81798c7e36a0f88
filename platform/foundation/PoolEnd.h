// The end of the shared pool (foundation/Dispatch.h), for the process's end.
#pragma once

namespace dispatch {

// Waits until the pool is drained (the tasks running and queued, and what they queue meanwhile,
// have run), then ends it: every task queued from then on is dropped at once on the thread that
// queues it, its captures released there (so a serial queue's later tasks never run either),
// and the workers are joined. True when it drained within `timeoutSeconds`; false when work was
// still running or queued then: nothing starts after that either, and the workers still running
// are not waited for. Irreversible; the main queue is not touched. Call from one thread that
// runs no pool task, once what feeds the pool from other threads (the network sessions) has
// stopped.
bool endPool(double timeoutSeconds);

// Tests of what may run while the process ends: every pool task waits `seconds` before it runs.
void setPoolTaskDelayForTesting(double seconds);

}  // namespace dispatch
