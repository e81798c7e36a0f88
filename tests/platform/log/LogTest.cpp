/*
 * Checks the log's set-up and its daily file sink against real files under the test's home folder.
 * Most tests point vlog::setup at a folder, log through the VLOG macros, flush, and then read the
 * folder back. The last two build DailyFileSink directly, so that they can hand it dates of their
 * choice. The logger is shared by the whole process, so the fixture sets it up before each test
 * and returns it to the console afterwards; a test that tampers with the log folder first moves
 * the logger off it.
 */
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/Paths.h"
#include "json/Json.h"
#include "log/Log.h"
#include "log/detail/DailyFileSink.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;

class LogFileTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        folder_ = env().home() / "Logs";
        vlog::Options options;
        // With the console off, a log line that still turns up on stderr can only be there because
        // the file could not be used.
        options.console = false;
        options.fileFolder = folder_;
        // Debug lets info and error lines through and keeps trace lines out; the first test relies
        // on both.
        options.level = vlog::Level::Debug;
        vlog::setup(options);
    }
    void TearDown() override {
        // Back to the state before set-up: console only, warnings and worse.
        vlog::Options options;
        options.level = vlog::Level::Warn;
        // This comes before the base tear-down, so the logger has left the folder under
        // env().home() by the time that runs.
        vlog::setup(options);
        harness::TestEnvironment::TearDown();
    }

    // Everything the file sink has written so far.
    std::string written() {
        // Lines may still sit in a buffer, and a read without the flush could miss the latest
        // ones.
        vlog::logger().flush();
        std::string all;
        // The directory order is unspecified, so with several files the texts are joined in any
        // order. A file that cannot be read adds nothing, so a test that looks for the absence of
        // a text should also look for one that must be there.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            auto text = fnd::readFile(entry.path());
            if (text.ok()) all += *text;
        }
        return all;
    }

    fs::path folder_;
};

// The name of the day's file at `when`, from the local date: "velmor_YYYY-MM-DD.log".
std::string datedName(std::chrono::system_clock::time_point when) {
    // 7 March 2026 gives velmor_2026-03-07.log, 21 characters, so the buffer below has ample room.
    // The local calendar matters: near midnight the UTC date can be a different day.
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char name[64];
    std::strftime(name, sizeof name, "velmor_%Y-%m-%d.log", &tm);
    return name;
}

// Local noon (or the given time) of a day.
std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    // A tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // With -1 mktime works out for itself whether daylight saving applies on that date. A fixed 0
    // would shift times by an hour where it does, enough to push 23:59 into the next day.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Builds a message with a chosen time stamp, which lets a test take a sink past midnight without
// waiting. The message refers to the text and does not copy it, so the text must outlive it; the
// callers pass literals.
spdlog::details::log_msg lineAt(std::chrono::system_clock::time_point when, const char* text) {
    return spdlog::details::log_msg(when, spdlog::source_loc{}, "velmor", spdlog::level::info, text);
}

// A named function of its own, because the test looks for that name in the line the macro writes.
void reportUploadFinished(int count) {
    VLOG_INFO("upload finished: {} pictures", count);
}
void reportDiskFull() {
    VLOG_ERROR("disk full");
}

TEST_F(LogFileTest, LinesCarryLevelFileAndFunction) {
    reportUploadFinished(3);
    reportDiskFull();
    VLOG_TRACE("below the level");
    const std::string log = written();

    // The info line is logged first, so it is everything before the first newline. The error line
    // is looked for in the whole text instead.
    const auto infoLine = log.substr(0, log.find('\n'));
    EXPECT_NE(infoLine.find("info"), std::string::npos) << infoLine;
    EXPECT_NE(infoLine.find("LogTest.cpp:"), std::string::npos) << infoLine;
    EXPECT_NE(infoLine.find("reportUploadFinished"), std::string::npos) << infoLine;
    EXPECT_NE(infoLine.find("upload finished: 3 pictures"), std::string::npos) << infoLine;

    EXPECT_NE(log.find("error"), std::string::npos) << log;
    EXPECT_NE(log.find("reportDiskFull"), std::string::npos) << log;
    EXPECT_EQ(log.find("below the level"), std::string::npos) << log;
}

TEST_F(LogFileTest, MaskedBodiesKeepTokensAndPasswordsOutOfTheLog) {
    // The values to hide sit at the top level, under Result, and deeper under Users, so masking
    // has to follow the nesting.
    const json::Value body = {
        {"Auth", "tok-123456"},
        {"Result", {{"Pwd", "hunter2"}, {"Users", {{{"Auth", "tok-nested"}, {"Nick", "Ann"}}}}}},
    };
    VLOG_INFO("answer {}", json::maskedDump(body));
    const std::string log = written();

    // This shows that the body was logged at all. Without it the searches below would also succeed
    // on an empty log.
    EXPECT_NE(log.find("\"Nick\":\"Ann\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Auth\":\"***\""), std::string::npos) << log;
    for (const char* secret : {"tok-123456", "hunter2", "tok-nested"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// The files hold what members typed and what the server answered.
TEST_F(LogFileTest, FolderAndFilesAreOwnerOnlyAlsoWhenAnOlderRunLeftThemWider) {
    // The mask keeps the nine read, write and execute bits and leaves out set-uid, set-gid and
    // sticky, so the comparisons see just what owner, group and others may do.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    reportUploadFinished(1);
    // Also guarantees that the folder holds a file, which the loop below needs to check anything
    // and which the directory iterator dereferenced further down needs to be valid.
    ASSERT_FALSE(written().empty());
    EXPECT_EQ(mode(folder_), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(mode(entry.path()), fs::perms::owner_read | fs::perms::owner_write) << entry.path();

    // Set up again over a folder and a file that are readable by all.
    vlog::Options quiet;
    quiet.level = vlog::Level::Warn;
    // Takes the logger off the file first, so that the set-up further down has to open an existing
    // file again.
    vlog::setup(quiet);
    const fs::path file = fs::directory_iterator(folder_)->path();
    // This is 0755 on the folder, and the next call puts 0644 on the file. Set-up must bring them
    // back to 0700 and 0600.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    vlog::Options options;
    options.console = false;
    options.fileFolder = folder_;
    vlog::setup(options);
    reportDiskFull();
    vlog::logger().flush();
    EXPECT_EQ(mode(folder_), fs::perms::owner_all);
    EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write);
}

// Whatever stands where the log files go, set-up does not throw: the lines go to the console,
// after a warning that says why, and nothing in the way is written through or waited on.
TEST_F(LogFileTest, AnUnusableLogFolderLeavesTheConsoleAndAWarning) {
    const fs::path folder = env().home() / "Hostile" / "Logs";
    // The name is worked out the same way as the sink's own, so the obstacle stands exactly where
    // the sink wants its file.
    const fs::path todays = folder / datedName(std::chrono::system_clock::now());
    const fs::path elsewhere = env().home() / "elsewhere.txt";
    // Each make builds one obstacle. The lambdas capture the paths above by reference, which holds
    // because the table is used up within this test.
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a file in the folder's place",
         [&] {
             // Creates just the parent, so that the folder's own name stays free for a plain file.
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "not a folder";
         }},
        {"a folder in today's file's place", [&] { fs::create_directories(todays); }},
        {"a FIFO in today's file's place",
         [&] {
             fs::create_directories(folder);
             // Opening a FIFO for writing normally blocks until a reader comes, so a careless open
             // would hang here. A failed ASSERT_EQ leaves this lambda only, not the test.
             ASSERT_EQ(::mkfifo(todays.c_str(), 0600), 0);
         }},
        {"a link in today's file's place",
         [&] {
             fs::create_directories(folder);
             // A line written through the link would land in elsewhere.txt, whose content is
             // compared at the end of each round.
             fs::create_symlink(elsewhere, todays);
         }},
        {"a hard link in today's file's place",
         [&] {
             fs::create_directories(folder);
             // A hard link has the type of a regular file, so nothing but its link count tells it
             // apart.
             fs::create_hard_link(elsewhere, todays);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the last round's obstacle goes first, then the target is written
        // afresh, and then make runs, because a hard link needs an existing target.
        fs::remove_all(folder.parent_path());
        std::ofstream(elsewhere, std::ios::trunc) << "keep\n";
        c.make();
        vlog::Options options;
        options.console = false;
        options.fileFolder = folder;
        // Capturing starts before set-up, so that a warning given during set-up is caught as well.
        testing::internal::CaptureStderr();
        vlog::setup(options);
        VLOG_ERROR("still heard");
        vlog::logger().flush();
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("no log file, console only"), std::string::npos) << console;
        EXPECT_NE(console.find("still heard"), std::string::npos) << console;
        std::ifstream in(elsewhere);
        // Comparing the whole content catches both an added line and a truncated file.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\n");
    }
    fs::remove_all(folder.parent_path());
}

// One file a day under the dated name; the newest seven files are kept.
TEST_F(LogFileTest, TodaysFileIsDatedAndOnlyTheNewestSevenAreKept) {
    vlog::Options quiet;
    quiet.level = vlog::Level::Warn;
    // Moves the logger away before its folder is deleted and filled again by hand.
    vlog::setup(quiet);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::vector<std::string> older;
    for (int day = 1; day <= 9; ++day) {
        // The literal 0 before a single digit gives 01 to 09, which is why the loop must stop at
        // 9.
        older.push_back("velmor_2020-01-0" + std::to_string(day) + ".log");
        std::ofstream(folder_ / older.back()) << "old\n";
    }
    // A file with a foreign name must neither be deleted nor counted among the seven.
    std::ofstream(folder_ / "other.txt") << "not a log\n";
    vlog::Options options;
    options.console = false;
    options.fileFolder = folder_;
    vlog::setup(options);
    reportDiskFull();
    const std::string today = datedName(std::chrono::system_clock::now());
    vlog::logger().flush();
    auto written = fnd::readFile(folder_ / today);
    ASSERT_TRUE(written.ok());
    EXPECT_NE(written->find("disk full"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_))
        left.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to match the list below.
    std::sort(left.begin(), left.end());
    // Nine old files and today's make ten. Keeping seven leaves today's and the six from 04 to 09,
    // so 01 to 03 are gone.
    const std::vector<std::string> expected = {"other.txt",
                                               "velmor_2020-01-04.log",
                                               "velmor_2020-01-05.log",
                                               "velmor_2020-01-06.log",
                                               "velmor_2020-01-07.log",
                                               "velmor_2020-01-08.log",
                                               "velmor_2020-01-09.log",
                                               today};
    EXPECT_EQ(left, expected);
}

// The day's file is named by the local date, with a base name of any extension or none.
TEST_F(LogFileTest, EachDaysFileIsNamedByItsLocalDate) {
    const fs::path folder = env().home() / "Named";
    const vlog::detail::DailyFileSink log(folder, "velmor.log", 7);
    // Without an extension the date simply goes at the end; with one it goes between the stem and
    // the extension.
    const vlog::detail::DailyFileSink bare(folder, "trace", 7);
    EXPECT_EQ(log.fileFor(localTime(2026, 3, 7)), folder / "velmor_2026-03-07.log");
    // This time and the next are one minute apart across New Year, so day, month and year all have
    // to change together.
    EXPECT_EQ(log.fileFor(localTime(2026, 12, 31, 23, 59)), folder / "velmor_2026-12-31.log");
    EXPECT_EQ(log.fileFor(localTime(2027, 1, 1, 0, 0)), folder / "velmor_2027-01-01.log");
    EXPECT_EQ(bare.fileFor(localTime(2026, 10, 15)), folder / "trace_2026-10-15");
}

// At midnight the next day's file cannot be opened (a folder in its place): the lines are not
// dropped but go to the console after a warning that says why, or only the warning when the
// console has every line already.
TEST_F(LogFileTest, ARollToAFileThatCannotBeOpenedWarnsAndGoesOnOnTheConsole) {
    const auto now = std::chrono::system_clock::now();
    // A day on which the clocks go back lasts 25 hours, so 24 would not always be enough. Late in
    // the evening this can skip a whole date, which does no harm because the obstacle takes its
    // name from the same value.
    const auto later = now + std::chrono::hours(25);  // past the next local midnight
    for (const bool consoleHasTheLines : {false, true}) {
        SCOPED_TRACE(consoleHasTheLines ? "a console sink beside" : "no console sink");
        const fs::path folder = env().home() / "Rolled";
        fs::remove_all(folder);
        fs::create_directories(folder / datedName(later));
        // The last argument tells the sink that a console sink prints the lines too. No such sink
        // exists here, so when it is true stderr shows just what this sink writes itself.
        vlog::detail::DailyFileSink sink(folder, "velmor.log", 7, consoleHasTheLines);
        // An empty problem means that today's file opened, so the failure below comes from the
        // change of day.
        ASSERT_EQ(sink.problem(), "");
        testing::internal::CaptureStderr();
        sink.log(lineAt(now, "before midnight"));
        sink.log(lineAt(later, "after midnight"));
        // A second line after the failed roll shows that the warning is not repeated for each
        // line.
        sink.log(lineAt(later + std::chrono::minutes(1), "a minute after"));
        const std::string console = testing::internal::GetCapturedStderr();

        const auto warning = console.find("log: no log file, console only: ");
        EXPECT_NE(warning, std::string::npos) << console;
        EXPECT_NE(console.find(datedName(later), warning), std::string::npos) << console;
        // Starting one character further skips the warning already found, so a hit would be a
        // second one.
        EXPECT_EQ(console.find("log: no log file", warning + 1), std::string::npos)
            << "warned twice: " << console;
        EXPECT_EQ(console.find("before midnight"), std::string::npos) << console;
        for (const char* line : {"after midnight", "a minute after"}) {
            if (consoleHasTheLines) {
                EXPECT_EQ(console.find(line), std::string::npos) << line << " twice on the console";
            } else {
                // Searching from the warning's position also checks the order: the warning first,
                // then the lines.
                EXPECT_NE(console.find(line, warning), std::string::npos) << line << ": " << console;
            }
        }
        // The test does not flush the sink, so the line from before midnight must have reached the
        // file without that.
        auto today = fnd::readFile(folder / datedName(now));
        ASSERT_TRUE(today.ok());
        EXPECT_NE(today->find("before midnight"), std::string::npos) << *today;
    }
}

}  // namespace
