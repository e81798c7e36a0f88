/*
 * Exercises the process-wide preferences store against its file on disk. Tests write through the
 * setters, call restart() to make the store start over, and read back, or they plant a file by
 * hand and look at what the store does with it. Values set explicitly come before registered
 * defaults, which live only until a restart. LogCapture hooks into the shared logger, so that the
 * report of a damaged file can be checked as well.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;
using fnd::UserDefaults;

// "k<t>_<i>", the key writer t gives its i-th value (built piece by piece: GCC 12 warns
// falsely of overlap when a literal starts a chain of string additions).
std::string writerKey(int t, int i) {
    std::string key = "k";
    key += std::to_string(t);
    key += '_';
    key += std::to_string(i);
    return key;
}

// Collects what the logger writes while it lives.
class LogCapture {
public:
    // Holds the last 64 messages; older ones are overwritten.
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        vlog::logger().sinks().push_back(sink_);
    }
    // The logger outlives the test, so the sink has to be taken out here, also when an ASSERT
    // leaves the test early. Erasing by pointer leaves the other sinks in place.
    ~LogCapture() {
        auto& sinks = vlog::logger().sinks();
        std::erase(sinks, sink_);
    }
    std::string text() const {
        std::string all;
        for (const auto& line : sink_->last_formatted()) all += line;
        return all;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

class UserDefaultsTest : public harness::TestEnvironment {
protected:
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static fs::path file() { return fnd::Paths::preferences() / UserDefaults::kFileName; }
    // What a new process would see.
    static void restart() { defaults().resetForTesting(); }

    static std::vector<fs::path> corruptCopies() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fnd::Paths::preferences())) {
            // rfind with position 0 can only match at the start, so this is a prefix test that
            // does not search the whole name.
            if (entry.path().filename().string().rfind(std::string(UserDefaults::kFileName) + ".corrupt-",
                                                       0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    static void writeByHand(const std::string& contents) {
        // Bypasses the store, which learns of the new contents only after restart(). Binary mode
        // keeps the bytes exact, and the temporary stream closes, and so flushes, at the end of
        // the statement.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << contents;
    }

    static std::string readByHand(const fs::path& path) {
        // A file that cannot be read gives an empty string instead of an error.
        auto text = fnd::readFile(path);
        return text.ok() ? *text : std::string();
    }
};

TEST_F(UserDefaultsTest, EveryKindSurvivesARestart) {
    defaults().setString("LAST_PHHONE", "13800000000");
    // This is -(2^53 + 1), which a double cannot hold: passing through one would bring back
    // -9007199254740992.
    defaults().setInt64("BabyId", -9007199254740993);
    defaults().setDouble("Lat", 31.2304);
    defaults().setBool("Guided", true);
    // Zero and bytes above 0x7F show that data is not treated as text on its way through the file.
    defaults().setData("Blob", {0x00, 0xFF, 0x10, 0x80});
    defaults().setArray("Recent", {"a", 1, nullptr});
    defaults().setDictionary("Draft", {{"text", "hi"}, {"n", 2}});
    defaults().setString("Gone", "x");
    // Removed before the restart, so a deletion has to reach the file just as a value does.
    defaults().remove("Gone");
    EXPECT_TRUE(defaults().synchronize());

    restart();
    EXPECT_EQ(defaults().stringForKey("LAST_PHHONE"), "13800000000");
    EXPECT_EQ(defaults().int64ForKey("BabyId"), -9007199254740993);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("Lat"), 31.2304);
    EXPECT_TRUE(defaults().boolForKey("Guided"));
    EXPECT_EQ(defaults().dataForKey("Blob"), (UserDefaults::Bytes{0x00, 0xFF, 0x10, 0x80}));
    EXPECT_EQ(defaults().arrayForKey("Recent"), (UserDefaults::Value{"a", 1, nullptr}));
    EXPECT_EQ(defaults().dictionaryForKey("Draft"), (UserDefaults::Value{{"text", "hi"}, {"n", 2}}));
    EXPECT_FALSE(defaults().contains("Gone"));
    EXPECT_EQ(defaults().stringForKey("Gone"), std::nullopt);
}

TEST_F(UserDefaultsTest, ReadsAcrossKindsLikeThePlatform) {
    defaults().setString("text", " 12abc");
    defaults().setInt64("number", 42);
    defaults().setData("bytes", {1, 2});
    // Leading white space is skipped and reading stops at the first character that is no part of a
    // number: " 12abc" gives 12. The same text counts as true.
    EXPECT_EQ(defaults().int64ForKey("text"), 12);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("text"), 12.0);
    EXPECT_TRUE(defaults().boolForKey("text"));
    EXPECT_EQ(defaults().stringForKey("number"), "42");
    // Numbers turn into strings, but not into arrays or data; those getters answer nullopt instead
    // of converting.
    EXPECT_EQ(defaults().arrayForKey("number"), std::nullopt);
    EXPECT_EQ(defaults().dataForKey("number"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("bytes"), std::nullopt);
    // The numeric and boolean getters return plain values, so an absent key looks like a stored 0
    // or false. contains() tells the two apart.
    EXPECT_EQ(defaults().int64ForKey("missing"), 0);
    EXPECT_FALSE(defaults().boolForKey("missing"));

    // A key changes kind when written with another setter.
    defaults().setString("bytes", "now text");
    EXPECT_EQ(defaults().dataForKey("bytes"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("bytes"), "now text");
}

TEST_F(UserDefaultsTest, TornOrForeignFileIsMovedAsideAndReported) {
    // Some of these do not parse, and others are valid JSON of the wrong shape: an array at the
    // top, a number for "values", data that is not base64. The last one passes its length, 3 bytes
    // + a space + 7 letters = 11, because its leading zero byte would otherwise end it.
    const std::vector<std::string> broken = {
        R"({"values": {"a": 1, "b": "tex)",  // cut off mid-write
        "",
        "[1, 2]",
        R"({"values": 3})",
        R"({"values": {}, "data": {"k": "not base64!"}})",
        std::string("\x00\xff\xfe garbage", 11),
    };
    for (const auto& contents : broken) {
        SCOPED_TRACE(contents);
        // The folder is shared by the rounds of this loop, so earlier copies are cleared for the
        // count below to concern this round alone.
        for (const auto& old : corruptCopies()) fs::remove(old);
        writeByHand(contents);
        // Attached before the restart, since the report may be logged as soon as the store starts
        // over.
        LogCapture log;
        restart();

        // The first text holds a complete "a": 1 before the cut, yet nothing is salvaged from a
        // damaged file.
        EXPECT_FALSE(defaults().contains("a"));
        const auto copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readByHand(copies[0]), contents);  // kept as it was, for inspection
        EXPECT_NE(log.text().find("moved aside"), std::string::npos);

        defaults().setString("after", "kept");
        restart();
        EXPECT_EQ(defaults().stringForKey("after"), "kept");
        // Still the one copy: the file written after the damage loads normally at the second
        // restart.
        EXPECT_EQ(corruptCopies().size(), 1u);
    }
}

TEST_F(UserDefaultsTest, RegistrationDomainAnswersForAbsentKeysOnly) {
    defaults().registerDefaults({{"UserAgent", "Velmor/1.0"}, {"PageSize", 20}});
    EXPECT_EQ(defaults().stringForKey("UserAgent"), "Velmor/1.0");
    EXPECT_EQ(defaults().int64ForKey("PageSize"), 20);

    defaults().setString("UserAgent", "Custom");
    EXPECT_EQ(defaults().stringForKey("UserAgent"), "Custom");
    // Removing drops the explicit value only, and the registered one shows through again.
    defaults().remove("UserAgent");
    EXPECT_EQ(defaults().stringForKey("UserAgent"), "Velmor/1.0");

    // Registered values are never written: a new process registers again.
    defaults().setInt64("Other", 1);
    restart();
    EXPECT_FALSE(defaults().contains("UserAgent"));
    EXPECT_EQ(readByHand(file()).find("Velmor/1.0"), std::string::npos);
}

TEST_F(UserDefaultsTest, ArchivedRecordRoundTripsAndForeignBytesGiveNone) {
    const UserDefaults::Value member = {{"userId", 7}, {"userNick", "Ann"}};
    defaults().setArchived("member", member);
    restart();
    EXPECT_EQ(defaults().archived("member"), member);

    // Data that does not parse as a record gives nullopt, not an error or a partial value.
    defaults().setData("member", {'{', 'x'});
    EXPECT_EQ(defaults().archived("member"), std::nullopt);
    // The text would be a valid record, but it was written as a string, and that kind is not
    // accepted as an archive.
    defaults().setString("member", "{}");
    EXPECT_EQ(defaults().archived("member"), std::nullopt);
    EXPECT_EQ(defaults().archived("absent"), std::nullopt);
}

TEST_F(UserDefaultsTest, WritesFromSeveralThreadsAllLand) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 20; ++i) {
                // With i below 20, t * 100 + i differs for each key: writer 3 ends with k3_19 =
                // 319. A value landing under another writer's key would show.
                defaults().setInt64(writerKey(t, i), t * 100 + i);
                (void)defaults().int64ForKey("k0_0");
            }
        });
    }
    // The writers must be finished before restart(), which makes the store start over under them
    // otherwise.
    for (auto& w : writers) w.join();
    restart();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(defaults().int64ForKey(writerKey(t, i)), t * 100 + i);
        }
    }
}

TEST_F(UserDefaultsTest, FileIsOwnerOnly) {
    defaults().setBool("x", true);
    // The file is looked at right after the setter, with no synchronize() between.
    const auto perms = fs::status(file()).permissions();
    // Only the group's and others' bits are tested; what the owner may do is left open.
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

}  // namespace
