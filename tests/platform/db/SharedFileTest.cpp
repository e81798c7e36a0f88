// Several handles and processes on one file: the locks SQLite takes must hold for all of them.
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "TestTypes.h"
#include "testing/TestEnvironment.h"

using namespace dbtest;

namespace {

class SharedFileTest : public harness::TestEnvironment {
protected:
    db::Configuration config() {
        auto c = testConfiguration();
        c.path = fnd::Paths::documents() / "shared" / "shared.sqlite";
        return c;
    }
};

struct Writer {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Writer startWriter(const std::string& path, const std::string& name, int rounds) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string count = std::to_string(rounds);
        ::execl(DB_SHARED_WRITER, DB_SHARED_WRITER, path.c_str(), name.c_str(), count.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, ::fdopen(fds[0], "r")};
}

// The writer's committed records (primary key to the title it gave), and whether it finished.
bool readWriter(Writer& w, std::map<std::string, std::string>& committed, std::string& failure) {
    char line[512];
    bool done = false;
    while (std::fgets(line, sizeof line, w.out)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text == "done") {
            done = true;
        } else if (text.rfind("failed: ", 0) == 0) {
            failure = text;
        } else if (auto space = text.find(' '); space != std::string::npos) {
            committed[text.substr(0, space)] = text.substr(space + 1);
        }
    }
    std::fclose(w.out);
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    return done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string integrity(const std::string& path) {
    sqlite3* raw = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        verdict.clear();
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return verdict;
}

// Two programs on one file, each opening it again from a second thread while its first thread
// writes: every open of a handle used to open and close a descriptor of its own on the file,
// which let go of the locks the process's other handles held, so the other program took the
// file for unused (and checkpointed it, removing the log under a writer). Pages of the two then
// mixed and committed records went missing.
TEST_F(SharedFileTest, TwoProcessesOpeningAndWritingTheFileKeepItSoundAndLoseNothing) {
    const auto c = config();
    ASSERT_TRUE(db::Database::open(c).ok());  // the file and its schema, before the writers
    constexpr int kRounds = 4;
    constexpr int kTransactionsPerWriter = 60;
    std::map<std::string, std::string> committed;
    for (int round = 0; round < kRounds; ++round) {
        Writer a = startWriter(c.path.string(), "a" + std::to_string(round), kTransactionsPerWriter);
        Writer b = startWriter(c.path.string(), "b" + std::to_string(round), kTransactionsPerWriter);
        ASSERT_TRUE(a.out && b.out);
        std::string failureA, failureB;
        const bool finishedA = readWriter(a, committed, failureA);
        const bool finishedB = readWriter(b, committed, failureB);
        EXPECT_EQ(integrity(c.path.string()), "ok") << "round " << round;
        ASSERT_TRUE(finishedA) << "round " << round << ": " << failureA;
        ASSERT_TRUE(finishedB) << "round " << round << ": " << failureB;
    }
    auto d = db::Database::open(c);
    ASSERT_TRUE(d.ok()) << d.error().message;
    for (const auto& [iden, title] : committed) {
        auto r = d.value()->objectForPrimaryKey<Record>(iden);
        ASSERT_TRUE(r) << "committed record " << iden << " lost";
        EXPECT_EQ(r->title(), title + " posted");
        EXPECT_EQ(r->status(), 2);
        EXPECT_EQ(r->pics().size(), 2U);
    }
    EXPECT_EQ(countRows(*d.value(), "Record"), static_cast<std::int64_t>(committed.size()));
}

// The file and the logs SQLite keeps beside it are the owner's only, however open finds the
// process's umask.
TEST_F(SharedFileTest, ANewFileAndItsLogsAreOwnerOnly) {
    const mode_t before = ::umask(022);
    const auto c = config();
    auto d = db::Database::open(c);
    ::umask(before);
    ASSERT_TRUE(d.ok()) << d.error().message;
    ASSERT_TRUE(d.value()->write([&] { return d.value()->add(makeRecord(1)); }).ok());
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((c.path.string() + suffix).c_str(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600U) << suffix;
    }
}

// A connection of no handle of ours (another program) holds the write lock: the main thread's
// handle gives up after a frame with Locked, however long the configured time-out, and writes
// once the lock is gone. A worker's handle of this process holding the lock is waited for.
TEST_F(SharedFileTest, TheMainHandleWaitsForItsOwnWorkersButNotForAnotherProgramsLock) {
    auto c = config();
    c.busyTimeoutSeconds = 3600;  // were the main handle to wait for the lock, the test would hang
    auto main = db::Database::open(c);
    ASSERT_TRUE(main.ok()) << main.error().message;
    auto& d = *main.value();
    ASSERT_TRUE(d.isMainThreadHandle());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(c.path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto blocked = d.beginWrite();
    ASSERT_FALSE(blocked.ok());
    EXPECT_TRUE(db::hasCode(blocked.error(), db::ErrorCode::Locked)) << blocked.error().message;
    EXPECT_FALSE(d.inWriteTransaction());
    // Reading goes on meanwhile (the file keeps a write-ahead log).
    EXPECT_EQ(countRows(d, "Record"), 0);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(d.write([&] { return d.add(makeRecord(0)); }).ok());

    // A worker holds the write lock until the main handle has waited for it many times over
    // (well past a frame); then it commits and the main handle's write goes through.
    std::atomic<bool> holding{false};
    std::atomic<bool> mainDone{false};
    std::thread worker([&] {
        auto h = db::Database::open(c);
        if (!h.ok() || !h.value()->beginWrite().ok()) return;
        (void)h.value()->add(makeRecord(0));
        holding = true;
        while (!mainDone && d.lockWaitsForTesting() < 200) std::this_thread::yield();
        (void)h.value()->commitWrite();
    });
    while (!holding) std::this_thread::yield();
    const auto waitsBefore = d.lockWaitsForTesting();
    auto waited = d.write([&] { return d.add(makeRecord(0)); });
    mainDone = true;
    worker.join();
    EXPECT_TRUE(waited.ok()) << waited.error().message;
    EXPECT_GT(d.lockWaitsForTesting(), waitsBefore);
    EXPECT_EQ(countRows(d, "Record"), 3);
}

}  // namespace
