#include "ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/PoolEnd.h"
#include "log/Log.h"
#include "net/SessionsEnd.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/PhotoLibrary.h"

namespace processend {

void endBackgroundWork(int exitCode) {
    // A listing runs as one long pool task: it stops at its next file.
    if (auto folder = std::dynamic_pointer_cast<media::FolderPhotoLibrary>(media::PhotoLibrary::shared()))
        folder->stopListing();
    // No answer arrives after this: what was in flight completes as cancelled on its delegate
    // queue, and every network thread has ended.
    net::endAllSessions();
    // What runs and what was queued (those completions too) runs to its end; then nothing more.
    if (dispatch::endPool(kPoolEndSeconds)) return;
    VLOG_WARN(
        "the pool's work has not ended {} s after the program's end: the process ends without "
        "destroying what it uses",
        kPoolEndSeconds);
    vlog::logger().flush();
    std::fflush(nullptr);
    std::quick_exit(exitCode);
}

}  // namespace processend
