// The end of the work off the main thread, in one order, once the main loop has stopped and the
// application's end has run, before main() returns and static objects go (docs/platform.md,
// "The process's end"): the photo listing stops, every network session stops, then the shared
// pool is drained and its workers joined. So no fetch, decode or completion runs while what it
// uses is destroyed.
#pragma once

namespace processend {

// How long the pool may take to drain.
inline constexpr double kPoolEndSeconds = 5.0;

// Ends that work. When the pool has not drained after kPoolEndSeconds, the process ends here
// with `exitCode` and without destroying its static objects (quick_exit), the log flushed first.
void endBackgroundWork(int exitCode);

}  // namespace processend
