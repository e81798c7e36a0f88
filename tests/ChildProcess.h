// Child processes for the checkers that run the app against a fixture server of its own
// (tests/screens, tests/journeys): starting one, reading the port the server prints, waiting.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace checks {

// A child process with its stdout on a pipe (or inherited when `capture` is false).
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// This process's environment with `settings` ("NAME=value") in place of what it has of theirs.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        if (!replaced) all.push_back(text);
    }
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
}

// Starts `argv` with this process's environment and `environment` ("NAME=value") over it.
// Between the fork and the exec the child only calls what is safe there (no allocation, no
// setenv: another thread may hold the allocator's or the environment's lock at the fork), so
// everything it hands the program is made before.
inline std::optional<Child> spawn(const std::vector<std::string>& argv, bool capture,
                                  const std::vector<std::string>& environment = {}) {
    int fds[2] = {-1, -1};
    if (capture && ::pipe(fds) != 0) return std::nullopt;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> variables = environmentWith(environment);
    std::vector<char*> envp;
    for (const auto& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (capture) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
        }
        ::execve(args[0], args.data(), envp.data());
        static constexpr char failed[] = "exec failed\n";
        (void)!::write(STDERR_FILENO, failed, sizeof failed - 1);
        ::_exit(127);
    }
    Child c;
    c.pid = pid;
    if (capture) {
        ::close(fds[1]);
        c.out = fds[0];
    }
    return c;
}

// Reads the child's stdout until a line "port <n>" arrives, for at most `seconds`.
inline std::optional<int> readPort(const Child& server, double seconds) {
    std::string buffer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::regex portLine(R"(port (\d+))");
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{server.out, POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
        char chunk[256];
        const ssize_t n = ::read(server.out, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::smatch m;
        if (std::regex_search(buffer, m, portLine) && buffer.find('\n', m.position(0)) != std::string::npos)
            return std::stoi(m[1]);
    }
    return std::nullopt;
}

inline int waitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// How many runs of the app go side by side: `option` (a --jobs value) when given, else a quarter
// of the processors and at least two.
inline std::size_t jobsFrom(const std::string& option) {
    if (!option.empty()) return static_cast<std::size_t>(std::max(1, std::atoi(option.c_str())));
    return std::max(2u, std::max(1u, std::thread::hardware_concurrency()) / 4);
}

// Runs `run(i)` for i in [0, count) on up to `jobs` threads, taking the indexes in order; the
// results come back by index, so a caller reports them in its own order.
template <typename Run>
std::vector<int> runSideBySide(std::size_t count, std::size_t jobs, Run run) {
    std::vector<int> results(count, 0);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < std::min(jobs, count); ++j)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) results[i] = run(i);
        });
    for (auto& worker : workers) worker.join();
    return results;
}

}  // namespace checks
