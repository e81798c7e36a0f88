#include "ExitPaths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "foundation/Sanitizers.h"
#include "log/Log.h"

namespace exitpaths {
namespace {

// What the last lines need is either trivially destroyed (the flag) or made once and never
// destroyed (the mutex, the graceful end, and the log's logger and sinks, see log/Log.cpp):
// those lines are written by the exit hook, which runs after every static object made after
// install() has gone, and by the signal thread, which runs on while they go.
std::atomic<bool> endLogged{false};

std::mutex& gracefulMutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::function<void()>& graceful() {
    static auto* end = new std::function<void()>();
    return *end;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "a signal";
    }
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    return set;
}

void flushLog() {
    vlog::logger().flush();
}

// The first signal is handed to the graceful end when there is one; a second one (or none to
// hand it to) ends the process as the signal does by default.
void waitForSignals() {
    const sigset_t set = endingSignals();
    bool handedOver = false;
    for (;;) {
        siginfo_t info{};
        const int signal = ::sigwaitinfo(&set, &info);
        if (signal < 0) continue;  // EINTR
        std::function<void()> end;
        {
            std::lock_guard lock(gracefulMutex());
            end = graceful();
        }
        if (end && !handedOver) {
            VLOG_WARN("{} from pid {}: the program ends", signalName(signal), static_cast<long>(info.si_pid));
            flushLog();
            handedOver = true;
            end();
            continue;
        }
        VLOG_WARN("{} from pid {}: the process ends at once", signalName(signal),
                  static_cast<long>(info.si_pid));
        flushLog();
        endLogged = true;
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        std::raise(signal);
    }
}

void onExit() {
    if (endLogged.exchange(true)) return;
    VLOG_WARN("exit() was called before the program ended by itself");
    flushLog();
}

void onQuickExit() {
    if (endLogged.exchange(true)) return;
    VLOG_WARN("quick_exit() was called before the program ended by itself");
    flushLog();
}

// Memory ran out where nothing could go on without it: the program ends with status 1 and says
// so. The store loses nothing by it: what was not committed was never there.
[[noreturn]] void outOfMemory(const char* what) {
    static constexpr char line[] = "velmor: the program ran out of memory\n";
    (void)!::write(STDERR_FILENO, line, sizeof line - 1);
    VLOG_ERROR("the program ran out of memory ({}); it ends", what);
    flushLog();
    ::_exit(1);
}

[[noreturn]] void onTerminate() {
    endLogged = true;
    if (auto caught = std::current_exception()) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::bad_alloc& e) {
            outOfMemory(e.what());
        } catch (const std::system_error& e) {
            // A thread that cannot be started is out of room for its stack.
            if (e.code() == std::errc::resource_unavailable_try_again) outOfMemory(e.what());
            VLOG_ERROR("an exception no one caught ends the program: {}", e.what());
        } catch (const std::exception& e) {
            VLOG_ERROR("an exception no one caught ends the program: {}", e.what());
        } catch (...) {
            VLOG_ERROR("an exception no one caught (not a std::exception) ends the program");
        }
    } else {
        VLOG_ERROR("std::terminate ends the program");
    }
    flushLog();
    std::abort();
}

// A crash: only what a signal handler may do, a fixed line to the terminal, then the signal's
// own end (the core dump). Under the sanitizers their report says more, and their handlers stay.
void onFatalSignal(int signal) {
    const char* line = "velmor: the program crashed (a fatal signal)\n";
    switch (signal) {
        case SIGSEGV:
            line = "velmor: the program crashed: SIGSEGV\n";
            break;
        case SIGBUS:
            line = "velmor: the program crashed: SIGBUS\n";
            break;
        case SIGFPE:
            line = "velmor: the program crashed: SIGFPE\n";
            break;
        case SIGILL:
            line = "velmor: the program crashed: SIGILL\n";
            break;
        case SIGABRT:
            line = "velmor: the program was aborted: SIGABRT\n";
            break;
        default:
            break;
    }
    std::size_t length = 0;
    while (line[length] != '\0') ++length;
    (void)!::write(STDERR_FILENO, line, length);
    // The handler was reset on entry: raising again ends the program as the signal does.
    std::raise(signal);
}

// The stack the crash handler runs on in the main thread: a stack overflow leaves no room on
// the thread's own stack for the handler, which would fault again before its line. Static, so
// it is there for the life of the process. Threads started later have none of their own.
alignas(16) char alternateStack[64 * 1024];

void installFatalSignalHandlers() {
    if (fnd::kSanitized) return;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    stack.ss_flags = 0;
    // Without a stack of its own the handler still runs for every crash but a stack overflow,
    // which then ends the program without its line: said once, at the start.
    const bool ownStack = ::sigaltstack(&stack, nullptr) == 0;
    if (!ownStack) {
        VLOG_WARN(
            "the crash handler has no stack of its own ({}): a stack overflow will end the program "
            "without a line",
            std::strerror(errno));
    }
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | (ownStack ? SA_ONSTACK : 0);
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &action, nullptr);
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A closed pipe or socket is an error value for its writer, not a silent end.
        std::signal(SIGPIPE, SIG_IGN);
        const sigset_t set = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread(waitForSignals).detach();
        std::atexit(onExit);
        std::at_quick_exit(onQuickExit);
        std::set_terminate(onTerminate);
        installFatalSignalHandlers();
    });
}

void setGracefulEnd(std::function<void()> end) {
    std::lock_guard lock(gracefulMutex());
    graceful() = std::move(end);
}

void ended(const std::string& reason) {
    if (endLogged.exchange(true)) return;
    VLOG_INFO("the program ends: {}", reason);
    flushLog();
}

}  // namespace exitpaths
