// One home to one running program: the lock of a home refuses every other taker (another
// process, or another descriptor of this one, which flock treats alike) until it is let go.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/HomeLock.h"
#include "foundation/Paths.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;

class HomeLockTest : public harness::TestEnvironment {};

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(HomeLockTest, AHeldHomeRefusesASecondTakerByNameAndPidUntilItIsLetGo) {
    const fs::path home = fnd::Paths::home() / "a home" / "velmor";
    {
        auto first = fnd::HomeLock::take(home);
        ASSERT_TRUE(first.ok()) << first.error().message;
        // A missing home is made, owner-only; the lock file names the holder.
        struct stat st {};
        ASSERT_EQ(::stat(home.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700U);
        const fs::path file = home / fnd::HomeLock::kFileName;
        EXPECT_EQ(readText(file), std::to_string(::getpid()) + "\n");

        auto second = fnd::HomeLock::take(home);
        ASSERT_FALSE(second.ok());
        const auto& e = second.error();
        EXPECT_EQ(e.domain, fnd::kHomeLockDomain);
        EXPECT_EQ(e.code, static_cast<std::int64_t>(fnd::HomeLockError::InUse));
        EXPECT_NE(e.message.find("the home " + home.string() + " is in use"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos) << e.message;
        EXPECT_EQ(e.userInfo.value("pid", 0L), static_cast<long>(::getpid()));
        // The refused taker wrote nothing.
        EXPECT_EQ(readText(file), std::to_string(::getpid()) + "\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1);
    }
    // Let go (as the kernel lets go when a holder dies): the next taker gets it.
    auto again = fnd::HomeLock::take(home);
    EXPECT_TRUE(again.ok()) << again.error().message;
}

TEST_F(HomeLockTest, TheProcesssLockIsKeptForItsHomeAndMovesWithIt) {
    const fs::path one = fnd::Paths::home() / "one";
    const fs::path two = fnd::Paths::home() / "two";
    ASSERT_TRUE(fnd::holdHomeForProcess(one).ok());
    ASSERT_TRUE(fnd::holdHomeForProcess(one).ok());  // held already: kept
    EXPECT_FALSE(fnd::HomeLock::take(one).ok());
    ASSERT_TRUE(fnd::holdHomeForProcess(two).ok());
    EXPECT_TRUE(fnd::HomeLock::take(one).ok());  // let go for the new home
    EXPECT_FALSE(fnd::HomeLock::take(two).ok());
}

}  // namespace
