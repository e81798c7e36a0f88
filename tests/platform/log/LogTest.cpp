#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Paths.h"
#include "json/Json.h"
#include "log/Log.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;

class LogFileTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        folder_ = env().home() / "Logs";
        vlog::Options options;
        options.console = false;
        options.fileFolder = folder_;
        options.level = vlog::Level::Debug;
        vlog::setup(options);
    }
    void TearDown() override {
        // Back to the state before set-up: console only, warnings and worse.
        vlog::Options options;
        options.level = vlog::Level::Warn;
        vlog::setup(options);
        harness::TestEnvironment::TearDown();
    }

    // Everything the file sink has written so far.
    std::string written() {
        vlog::logger().flush();
        std::string all;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            auto text = fnd::readFile(entry.path());
            if (text.ok()) all += *text;
        }
        return all;
    }

    fs::path folder_;
};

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
    const json::Value body = {
        {"Auth", "tok-123456"},
        {"Result", {{"Pwd", "hunter2"}, {"Users", {{{"Auth", "tok-nested"}, {"Nick", "Ann"}}}}}},
    };
    VLOG_INFO("answer {}", json::maskedDump(body));
    const std::string log = written();

    EXPECT_NE(log.find("\"Nick\":\"Ann\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Auth\":\"***\""), std::string::npos) << log;
    for (const char* secret : {"tok-123456", "hunter2", "tok-nested"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// The files hold what members typed and what the server answered.
TEST_F(LogFileTest, FolderAndFilesAreOwnerOnlyAlsoWhenAnOlderRunLeftThemWider) {
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    reportUploadFinished(1);
    ASSERT_FALSE(written().empty());
    EXPECT_EQ(mode(folder_), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(mode(entry.path()), fs::perms::owner_read | fs::perms::owner_write) << entry.path();

    // Set up again over a folder and a file that are readable by all.
    vlog::Options quiet;
    quiet.level = vlog::Level::Warn;
    vlog::setup(quiet);
    const fs::path file = fs::directory_iterator(folder_)->path();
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

}  // namespace
