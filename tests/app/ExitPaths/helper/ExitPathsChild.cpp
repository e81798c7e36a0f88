// A program with the executable's exit hooks and nothing else, for the ends that the executable
// itself cannot be made to take on cue:
//   exit-paths-child exit       logs a line, then calls exit(3) as a library does
//   exit-paths-child overflow   overflows the main thread's stack
//   exit-paths-child busy-stack installs the hooks while running on a signal stack of its own,
//                               where the system refuses the crash handler's stack
//   exit-paths-child no-memory  a worker finds no memory for an allocation
//   exit-paths-child no-thread  a thread cannot be started (no room for its stack)
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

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

// Installs the hooks from a handler that runs on a signal stack: the system refuses to change the
// stack while it is in use (EPERM).
void installOnASignalStack() {
    static char own[64 * 1024];
    stack_t stack{};
    stack.ss_sp = own;
    stack.ss_size = sizeof own;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = [](int) { exitpaths::install(); };
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, nullptr);
    std::raise(SIGUSR1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "busy-stack") == 0) {
        installOnASignalStack();
        VLOG_WARN("installed");
        return 0;
    }
    exitpaths::install();
    if (std::strcmp(mode, "exit") == 0) {
        VLOG_WARN("the first line");
        std::exit(3);
    }
    if (std::strcmp(mode, "no-memory") == 0 || std::strcmp(mode, "no-thread") == 0) {
        VLOG_WARN("the first line");
        const bool thread = std::strcmp(mode, "no-thread") == 0;
        std::thread([thread] {
            if (thread)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            throw std::bad_alloc();
        }).join();
        return 0;
    }
    if (std::strcmp(mode, "overflow") == 0) {
        const rlimit noCore{0, 0};  // the crash is wanted; its core file is not
        ::setrlimit(RLIMIT_CORE, &noCore);
        VLOG_WARN("the stack overflows");
        return static_cast<int>(descend(std::atol(argc > 2 ? argv[2] : "1000000000000")));
    }
    return 2;
}
