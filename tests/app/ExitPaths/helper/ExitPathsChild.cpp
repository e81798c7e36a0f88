// A program with the executable's exit hooks and nothing else, for the ends that the executable
// itself cannot be made to take on cue:
//   exit-paths-child exit       logs a line, then calls exit(3) as a library does
//   exit-paths-child overflow   overflows the main thread's stack
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

#include "ExitPaths.h"
#include "log/Log.h"

namespace {

// Each call keeps a frame of its own: `depth` comes from the command line, so the compiler
// cannot see that it never ends in time.
[[gnu::noinline]] long descend(long depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == 0) return frame[0];
    return descend(depth - 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
    exitpaths::install();
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "exit") == 0) {
        VLOG_WARN("the first line");
        std::exit(3);
    }
    if (std::strcmp(mode, "overflow") == 0) {
        const rlimit noCore{0, 0};  // the crash is wanted; its core file is not
        ::setrlimit(RLIMIT_CORE, &noCore);
        VLOG_WARN("the stack overflows");
        return static_cast<int>(descend(std::atol(argc > 2 ? argv[2] : "1000000000000")));
    }
    return 2;
}
