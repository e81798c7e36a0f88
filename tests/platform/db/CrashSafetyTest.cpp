/*
 * Spawns a separate writer process, kills it without warning and checks what the database file
 * holds afterwards. The parent learns of commits only through the numbers the writer prints into a
 * pipe. Five rounds use one file, each going on from the highest number found in the round before,
 * so every reopening also has to cope with what the earlier kills left behind.
 */
#include <cstdio>
#include <set>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestTypes.h"
#include "testing/TestEnvironment.h"

extern char** environ;

using namespace dbtest;

namespace {

class CrashSafetyTest : public harness::TestEnvironment {};

// Starts the writer, lets it report `commits` commits, kills it with SIGKILL while it is in the
// middle of the next transactions, and returns the numbers it reported as committed.
std::vector<long> runAndKill(const std::string& path, long start, int commits) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes the child's standard output, and the child drops the read end,
    // which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string startText = std::to_string(start);
    char* argv[] = {const_cast<char*>(DB_CRASH_WRITER), const_cast<char*>(path.c_str()),
                    const_cast<char*>(startText.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, DB_CRASH_WRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::vector<long> reported;
    // A failed spawn leaves no process to kill or reap, so only the read end is left to close.
    if (rc != 0) {
        ::close(fds[0]);
        return reported;
    }
    FILE* in = ::fdopen(fds[0], "r");
    char line[64];
    // The size is tested before the read, so the loop never waits for a line beyond `commits`. A
    // writer that dies early ends the stream, and the short list then fails the caller's size
    // check.
    while (static_cast<int>(reported.size()) < commits && std::fgets(line, sizeof line, in)) {
        reported.push_back(std::strtol(line, nullptr, 10));
    }
    ::kill(pid, SIGKILL);
    // Reaping the child makes sure it is gone before the caller opens the same file.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(in);
    return reported;
}

TEST_F(CrashSafetyTest, KilledWriterLeavesEveryCommittedTransactionAndNoHalfOne) {
    const auto config = [] {
        auto c = testConfiguration();
        c.path = fnd::Paths::documents() / "crash.sqlite";
        return c;
    }();
    ASSERT_TRUE(db::Database::open(config).ok());  // creates the file and its schema
    long next = 0;
    // Grows over all rounds, so a later kill that lost an earlier round's transaction is noticed
    // too.
    std::set<long> committed;
    for (int commits : {1, 3, 17, 40, 90}) {
        const auto reported = runAndKill(config.path.string(), next, commits);
        ASSERT_EQ(static_cast<int>(reported.size()), commits) << "the writer did not run";
        committed.insert(reported.begin(), reported.end());

        auto d = db::Database::open(config);
        ASSERT_TRUE(d.ok()) << d.error().message;
        auto records = d.value()->objects<Record>().sorted("status");
        std::set<long> present;
        for (std::size_t i = 0; i < records.count(); ++i) {
            auto r = records.atAs<Record>(i);
            present.insert(static_cast<long>(r->status()));
            EXPECT_EQ(r->title(), "txn-" + std::to_string(r->status()));
            ASSERT_EQ(r->pics().size(), 5U) << "transaction " << r->status() << " half written";
            EXPECT_EQ(r->tags().size(), 1U);
            for (auto& p : r->pics().items()) EXPECT_EQ(p->link("owner"), r);
        }
        for (long c : committed) EXPECT_TRUE(present.count(c)) << "committed transaction " << c << " lost";
        // Numbers run without gaps. The writer may have committed a few more than it was heard
        // reporting before the kill; those count as committed too.
        ASSERT_FALSE(present.empty());
        // With numbers from 0, a highest number of 4 needs five distinct ones, 0 to 4; a gap would
        // make the set smaller than that.
        EXPECT_EQ(*present.rbegin() + 1, static_cast<long>(present.size()));
        EXPECT_EQ(countRows(*d.value(), "Photo"), static_cast<std::int64_t>(present.size() * 5));
        // Counts on from what the file holds, not from what was reported, since unreported commits
        // would otherwise get their numbers used twice.
        next = *present.rbegin() + 1;
    }
}

}  // namespace
