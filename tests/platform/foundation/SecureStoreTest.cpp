#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include "foundation/Paths.h"
#include "foundation/SecureStore.h"
#include "log/Log.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;
using fnd::SecureStore;

class SecureStoreTest : public harness::TestEnvironment {
protected:
    static SecureStore& store() { return SecureStore::standard(); }
    // Keeps only the permission bits: a regular file's 0100600 comes back as 0600. Should stat
    // fail, the zeroed struct gives 0, so the caller's comparison fails as well.
    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }
};

TEST_F(SecureStoreTest, StoresReadsAndDeletesSecretsAcrossARestart) {
    ASSERT_TRUE(store().store("Auth", "token-abc").ok());
    ASSERT_TRUE(store().store("Pwd", "first").ok());
    ASSERT_TRUE(store().store("Pwd", "second").ok());
    EXPECT_EQ(store().read("Auth"), "token-abc");

    store().resetForTesting();
    EXPECT_EQ(store().read("Auth"), "token-abc");
    EXPECT_EQ(store().read("Pwd"), "second");
    EXPECT_EQ(store().read("Missing"), std::nullopt);

    ASSERT_TRUE(store().remove("Auth").ok());
    ASSERT_TRUE(store().remove("Auth").ok());  // already gone
    store().resetForTesting();
    EXPECT_EQ(store().read("Auth"), std::nullopt);
    EXPECT_EQ(store().read("Pwd"), "second");
}

TEST_F(SecureStoreTest, FileAndFolderAreOwnerOnly) {
    ASSERT_TRUE(store().store("Auth", "token").ok());
    const fs::path file = store().fileForTesting();
    EXPECT_EQ(file, fnd::Paths::home() / "Library/Keychain" / SecureStore::kFileName);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);

    // A folder and file widened by hand are narrowed again at the next start.
    ::chmod(file.parent_path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    store().resetForTesting();
    EXPECT_EQ(store().read("Auth"), "token");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
}

TEST_F(SecureStoreTest, TornFileIsMovedAsideWithoutLoggingItsContents) {
    ASSERT_TRUE(store().store("Auth", "placeholder").ok());
    const fs::path file = store().fileForTesting();
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the store has to read it.
    std::ofstream(file, std::ios::trunc) << R"({"Auth": "leaked-tok)";

    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    vlog::logger().sinks().push_back(sink);
    store().resetForTesting();
    EXPECT_EQ(store().read("Auth"), std::nullopt);
    ASSERT_TRUE(store().store("Auth", "fresh").ok());
    // The logger is shared by the process, so the sink is taken out again before its lines are
    // examined.
    std::erase(vlog::logger().sinks(), std::shared_ptr<spdlog::sinks::sink>(sink));

    std::string logged;
    for (const auto& line : sink->last_formatted()) logged += line;
    EXPECT_NE(logged.find("moved aside"), std::string::npos);
    EXPECT_EQ(logged.find("leaked-tok"), std::string::npos);

    // Counted after the fresh write, which must not produce a second copy.
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++copies;
    }
    EXPECT_EQ(copies, 1);
    store().resetForTesting();
    EXPECT_EQ(store().read("Auth"), "fresh");
}

}  // namespace
