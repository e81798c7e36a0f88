// How the process ends, seen from outside: the executable started in its window (the dummy video
// driver, no display needed) for a signal during start-up, and a program with the executable's
// exit hooks (helper/ExitPathsChild.cpp) for an exit() from a library and a stack overflow.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../ChildProcess.h"
#include "foundation/HomeLock.h"
#include "foundation/Sanitizers.h"

namespace {
namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything the day's log files of a home hold.
std::string logsIn(const fs::path& home) {
    std::string logs;
    std::error_code ec;
    for (auto it = fs::directory_iterator(home / "Library/Caches/Logs", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        logs += readText(it->path());
    return logs;
}

// How a child ended: its exit code, or 128 + the signal that ended it.
struct Ended {
    int code = -1;
    bool byItself() const { return code >= 0 && code < 128; }
};

class ExitPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmor-exit-paths-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        home = folder / "home";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Starts `argv` with `environment` over this process's, its stdout and stderr to `output`;
    // with `termPending`, SIGTERM is blocked in it from the start and sent at once, so that it
    // waits for the program's signal thread, whatever the program is doing by then.
    pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                bool termPending = false, const fs::path& outputFile = {}) {
        const fs::path out = outputFile.empty() ? output() : outputFile;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (termPending) {
            sigset_t mask;
            sigemptyset(&mask);
            sigaddset(&mask, SIGTERM);
            posix_spawnattr_setsigmask(&attributes, &mask);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const auto variables = checks::environmentWith(environment);
        std::vector<char*> envp;
        for (const auto& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (rc != 0) return -1;
        if (termPending) ::kill(pid, SIGTERM);
        return pid;
    }

    // Waits up to `seconds` of real time for `pid` to end; a child still running then is killed
    // and the answer is empty.
    static std::optional<Ended> endOf(pid_t pid, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                return Ended{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
            }
            if (done < 0) return std::nullopt;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    fs::path output() const { return folder / "output.txt"; }

    // The child started and waited for (a minute at most), with what it printed; none when it did
    // not start or did not end.
    struct Run {
        Ended ended;
        std::string output;
    };
    std::optional<Run> runToEnd(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment) {
        const pid_t pid = start(argv, environment);
        if (pid <= 0) return std::nullopt;
        const auto ended = endOf(pid, 60);
        if (!ended) return std::nullopt;
        return Run{*ended, readText(output())};
    }

    fs::path folder, home;
};

// A SIGTERM that comes while the window session starts, before its main loop runs, ends the
// program as a quit does once the loop runs: the application's end and its line.
TEST_F(ExitPathsTest, ASignalBeforeTheWindowsLoopRunsEndsTheProgram) {
    // Nothing listens on the discard port: the start's requests fail at once.
    auto settings = nlohmann::json::parse(std::ifstream(VELMOR_TEST_SETTINGS), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    settings["apiBaseURL"] = "http://127.0.0.1:9";
    settings["webSiteURL"] = "http://127.0.0.1:9";
    settings["reachabilityPort"] = 9;
    std::ofstream(folder / "settings.json") << settings.dump(2);

    // The session bus library keeps what it made for the process's life, which the leak checker
    // would report as the child's end. A bus address that names nothing keeps that library from
    // starting a bus of its own, a fork that can hang a sanitized child.
    const pid_t pid = start(
        {VELMOR_EXE, "--settings", (folder / "settings.json").string()},
        {"VELMOR_HOME=" + home.string(), "DISPLAY=:velmor-test", "SDL_VIDEODRIVER=dummy",
         "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string(), "ASAN_OPTIONS=detect_leaks=0"},
        true);
    ASSERT_GT(pid, 0);
    const auto ended = endOf(pid, 90);
    ASSERT_TRUE(ended) << "still running after the signal\n" << readText(output());
    EXPECT_TRUE(ended->byItself()) << readText(output());
    EXPECT_EQ(ended->code, 0) << readText(output());
    // The signal's line comes before the log has its files: the console has it.
    const std::string logs = readText(output()) + logsIn(home);
    EXPECT_NE(logs.find("SIGTERM from pid " + std::to_string(::getpid()) + ": the program ends"),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("the program ends: the main loop was stopped"), std::string::npos) << logs;
}

// A second program on a home that a running one holds (here this test, as that program) ends at
// once, in the window and headless alike: a line naming the home and the holder's pid, a status
// that is not 0, and nothing written to the home.
TEST_F(ExitPathsTest, ASecondProgramOnAHomeInUseEndsAtOnceNamingTheHolderAndWritesNothing) {
    auto held = fnd::HomeLock::take(home);
    ASSERT_TRUE(held.ok()) << held.error().message;
    std::ofstream(folder / "steps.script") << "launch\n";
    const std::vector<std::string> environment = {
        "VELMOR_HOME=" + home.string(), "DISPLAY=:velmor-test", "SDL_VIDEODRIVER=dummy",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string(), "ASAN_OPTIONS=detect_leaks=0"};
    const std::vector<std::vector<std::string>> runs = {
        {VELMOR_EXE, "--settings", VELMOR_TEST_SETTINGS},
        {VELMOR_EXE, "--settings", VELMOR_TEST_SETTINGS, "--script", (folder / "steps.script").string(),
         "--home", home.string()}};
    for (const auto& argv : runs) {
        const pid_t pid = start(argv, environment);
        ASSERT_GT(pid, 0);
        const auto ended = endOf(pid, 90);
        ASSERT_TRUE(ended) << argv.size() << ": still running\n" << readText(output());
        EXPECT_TRUE(ended->byItself()) << readText(output());
        EXPECT_NE(ended->code, 0) << readText(output());
        const std::string line = "velmor: the home " + home.string() +
                                 " is in use by another running program (pid " + std::to_string(::getpid()) +
                                 ")";
        EXPECT_NE(readText(output()).find(line), std::string::npos) << readText(output());
        std::vector<std::string> written;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            written.push_back(entry.path().lexically_relative(home).string());
        EXPECT_EQ(written, std::vector<std::string>{fnd::HomeLock::kFileName});
    }
}

// The end with the signed-in home's pictures in flight (their fetches, decodes and completions,
// the pool slowed so that they are still on their way), run many times: the loop stops once the
// server has been asked for the first, second or third picture, with the pool's tasks slowed by
// 0, 2 or 10 ms. Each run ends by itself with status 0 and no sanitizer report: nothing that runs
// off the main thread at the end uses what the end destroys.
TEST_F(ExitPathsTest, EndingWithPicturesInFlightNeverCrashes) {
    struct Run {
        int pictures;
        int delayMs;
    };
    std::vector<Run> runs;
    for (int round = 0; round < 2; ++round)
        for (int pictures : {1, 2, 3})
            for (int delayMs : {0, 2, 10}) runs.push_back({pictures, delayMs});
    // A few at a time: each is a whole start of the application under the sanitizers.
    constexpr std::size_t kAtOnce = 3;
    for (std::size_t first = 0; first < runs.size(); first += kAtOnce) {
        struct Started {
            Run run;
            pid_t pid;
            fs::path output;
        };
        std::vector<Started> started;
        for (std::size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i) {
            const fs::path runHome = folder / ("home-" + std::to_string(i));
            const fs::path out = folder / ("output-" + std::to_string(i) + ".txt");
            const pid_t pid = start(
                {PROCESS_END_CHILD, std::to_string(runs[i].pictures), std::to_string(runs[i].delayMs)},
                {"VELMOR_HOME=" + runHome.string(), std::string("VELMOR_SETTINGS=") + VELMOR_TEST_SETTINGS,
                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string(),
                 "ASAN_OPTIONS=detect_leaks=0"},
                false, out);
            ASSERT_GT(pid, 0);
            started.push_back({runs[i], pid, out});
        }
        for (const auto& s : started) {
            const std::string what = "stopped at picture " + std::to_string(s.run.pictures) +
                                     ", pool delay " + std::to_string(s.run.delayMs) + " ms";
            const auto ended = endOf(s.pid, 110);
            const std::string output = readText(s.output);
            ASSERT_TRUE(ended) << what << ": still running\n" << output;
            EXPECT_EQ(ended->code, 0) << what << "\n" << output;
            EXPECT_NE(output.find("process-end-child: ended"), std::string::npos) << what << "\n" << output;
            EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << what << "\n" << output;
        }
    }
}

// The X server of a fake display (Xvfb -displayfd): its display's name, or none when the server
// is not installed or did not start within `seconds`.
struct FakeDisplay {
    pid_t pid = -1;
    std::string name;
    // Ends the server, once.
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

std::optional<FakeDisplay> startFakeDisplay(double seconds) {
    std::string server;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin";
    for (std::size_t from = 0; from <= folders.size() && server.empty();) {
        const std::size_t to = std::min(folders.find(':', from), folders.size());
        const fs::path candidate = fs::path(folders.substr(from, to - from)) / "Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) server = candidate.string();
        from = to + 1;
    }
    if (server.empty()) return std::nullopt;
    auto child =
        checks::spawn({server, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x800x24"}, true);
    if (!child) return std::nullopt;
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{child->out, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char chunk[32];
        const ssize_t n = ::read(child->out, chunk, sizeof chunk);
        if (n <= 0) break;
        number.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(child->out);
    if (number.find('\n') == std::string::npos) {
        ::kill(child->pid, SIGKILL);
        ::waitpid(child->pid, nullptr, 0);
        return std::nullopt;
    }
    number.resize(number.find('\n'));
    return FakeDisplay{child->pid, ":" + number};
}

// The display going away (its server ends under the window) ends the program as the other ends
// do: the application's end, the end line naming the display, and an end of its own choosing
// (no exit() from the X library, no status 1).
TEST_F(ExitPathsTest, TheDisplayGoingAwayEndsTheProgramWithALineNamingIt) {
    auto display = startFakeDisplay(30);
    if (!display) GTEST_SKIP() << "no Xvfb to give the window a display";
    struct EndsTheServer {
        FakeDisplay& display;
        ~EndsTheServer() { display.end(); }
    } ends{*display};
    auto settings = nlohmann::json::parse(std::ifstream(VELMOR_TEST_SETTINGS), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    settings["apiBaseURL"] = "http://127.0.0.1:9";
    settings["webSiteURL"] = "http://127.0.0.1:9";
    settings["reachabilityPort"] = 9;
    std::ofstream(folder / "settings.json") << settings.dump(2);
    const pid_t pid =
        start({VELMOR_EXE, "--settings", (folder / "settings.json").string()},
              {"VELMOR_HOME=" + home.string(), "DISPLAY=" + display->name, "SDL_VIDEODRIVER=x11",
               "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string(),
               "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(pid, 0);
    // Once the window is open on it, the display's server ends.
    const std::string opened = "the window is open on the display " + display->name;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (readText(output()).find(opened) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool open = readText(output()).find(opened) != std::string::npos;
    display->end();
    const auto ended = endOf(pid, 90);
    ASSERT_TRUE(open) << readText(output());
    ASSERT_TRUE(ended) << "still running after its display went away\n" << readText(output());
    const std::string logs = readText(output()) + logsIn(home);
    EXPECT_TRUE(ended->byItself()) << ended->code << "\n" << logs;
    EXPECT_EQ(ended->code, 0) << logs;
    EXPECT_NE(logs.find("the program ends: the display " + display->name + " went away"), std::string::npos)
        << logs;
    EXPECT_EQ(logs.find("exit() was called"), std::string::npos) << logs;
}

// A library's exit() after the log has been used: the exit hook's line is written through a
// logger that is still there (the sanitizer reports any use of a freed one and ends the child
// with its own code).
TEST_F(ExitPathsTest, AnExitFromALibraryAfterTheFirstLogLineLeavesItsLine) {
    const auto run = runToEnd({EXIT_PATHS_CHILD, "exit"}, {});
    ASSERT_TRUE(run) << "the child did not start or did not end";
    const auto& [ended, output] = *run;
    EXPECT_EQ(ended.code, 3) << output;
    EXPECT_NE(output.find("the first line"), std::string::npos) << output;
    EXPECT_NE(output.find("exit() was called before the program ended by itself"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
}

// A stack overflow on the main thread still prints the crash's line, from the handler's own
// stack, and ends as the signal does. The child is built without the sanitizers, whose own
// handlers would report it in place of the program's.
TEST_F(ExitPathsTest, AStackOverflowPrintsTheCrashLine) {
    const auto run = runToEnd({EXIT_PATHS_CHILD_PLAIN, "overflow"},
                              {"ASAN_OPTIONS=handle_segv=0:use_sigaltstack=0:detect_leaks=0"});
    ASSERT_TRUE(run) << "the child did not start or did not end";
    const auto& [ended, output] = *run;
    EXPECT_EQ(ended.code, 128 + SIGSEGV) << output;
    EXPECT_NE(output.find("velmor: the program crashed: SIGSEGV"), std::string::npos) << output;
}

// Memory that runs out where nothing can go on without it (an allocation, a thread's stack) ends
// the program with status 1 and a line that says so, never by a signal.
TEST_F(ExitPathsTest, MemoryRunningOutEndsWithStatusOneAndItsLine) {
    for (const char* mode : {"no-memory", "no-thread"}) {
        SCOPED_TRACE(mode);
        const auto run = runToEnd({EXIT_PATHS_CHILD, mode}, {"ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_TRUE(run) << "the child did not start or did not end";
        const auto& [ended, output] = *run;
        EXPECT_EQ(ended.code, 1) << output;
        EXPECT_NE(output.find("velmor: the program ran out of memory"), std::string::npos) << output;
    }
}

// The program started headless with one gigabyte of address space: it runs, or it ends with
// status 1 and its line, never by a signal.
TEST_F(ExitPathsTest, UnderAGigabyteOfAddressSpaceTheProgramRunsOrSaysMemoryRanOut) {
    if (fnd::kSanitized) {
        GTEST_SKIP() << "the sanitizers reserve terabytes of shadow memory, so a sanitized program "
                        "cannot start under an address-space limit; a build without them runs this";
    }
    auto settings = nlohmann::json::parse(std::ifstream(VELMOR_TEST_SETTINGS), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    settings["apiBaseURL"] = "http://127.0.0.1:9";
    settings["webSiteURL"] = "http://127.0.0.1:9";
    settings["reachabilityPort"] = 9;
    std::ofstream(folder / "settings.json") << settings.dump(2);
    const std::vector<std::string> argv = {VELMOR_EXE,
                                           "--settings",
                                           (folder / "settings.json").string(),
                                           "--screenshot",
                                           (folder / "screen.png").string(),
                                           "--seconds",
                                           "3"};
    const auto variables =
        checks::environmentWith({"VELMOR_HOME=" + home.string(),
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string()});
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    const std::string out = output().string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        const rlimit gigabyte{rlim_t{1} << 30, rlim_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &gigabyte);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    const auto ended = endOf(pid, 120);
    ASSERT_TRUE(ended) << readText(output());
    const std::string logs = readText(output()) + logsIn(home);
    ASSERT_TRUE(ended->byItself()) << logs;
    if (ended->code == 1) {
        EXPECT_NE(logs.find("velmor: the program ran out of memory"), std::string::npos) << logs;
    } else {
        EXPECT_EQ(ended->code, 0) << logs;
        EXPECT_TRUE(fs::exists(folder / "screen.png")) << logs;
    }
}

// When the system refuses the crash handler a stack of its own, a line says so at the start (a
// stack overflow would then end the program without its line); the program runs on.
TEST_F(ExitPathsTest, ACrashHandlerWithoutAStackOfItsOwnIsSaidAtTheStart) {
    const auto run = runToEnd({EXIT_PATHS_CHILD_PLAIN, "busy-stack"}, {});
    ASSERT_TRUE(run) << "the child did not start or did not end";
    const auto& [ended, output] = *run;
    EXPECT_TRUE(ended.byItself()) << output;
    EXPECT_EQ(ended.code, 0) << output;
    EXPECT_NE(output.find("the crash handler has no stack of its own"), std::string::npos) << output;
    EXPECT_NE(output.find("installed"), std::string::npos) << output;
}

}  // namespace
