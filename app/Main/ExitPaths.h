// Every way the process can end leaves a line in the log, so a window that closed on its own
// can be told apart from a quit: the program's own ends (`ended`), a signal that asks it to end
// (SIGTERM, SIGINT, SIGHUP, SIGQUIT: logged with the sender's pid by a thread of its own, then
// handed to the program's graceful end when it has one, else the signal's own default), exit()
// or quick_exit() called from elsewhere (a library), and an exception no one caught (on any
// thread); a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a line to the terminal
// where no sanitizer reports it, even for a stack overflow on the main thread (the handler has a
// stack of its own there). A write to a closed pipe or socket fails with EPIPE instead of ending
// the process unseen. Install once, first thing in main(), before any other thread starts.
#pragma once

#include <functional>
#include <string>

namespace exitpaths {

// Blocks the ending signals in this thread (and so in every thread started after it), starts
// the thread that waits for them, and sets the exit, quick-exit and terminate hooks.
void install();

// What a signal that asks the process to end does once logged: runs on the signal thread, so it
// may only hand the end over (fnd::RunLoop::requestStop, which the main loop honours also when it
// comes before the loop runs). None: the signal's default action. May be set before install().
void setGracefulEnd(std::function<void()> end);

// The program ends by its own choice: logs the reason once; the exit hook then says nothing.
void ended(const std::string& reason);

}  // namespace exitpaths
