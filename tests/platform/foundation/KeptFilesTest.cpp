// The application's own files read the one safe way: whatever stands in a kept file's place (a
// FIFO nobody writes, a link to a device or to someone else's file, a folder, a file far too
// long) is refused at once, and the stores that keep those files start as if it were absent.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include "foundation/Paths.h"
#include "foundation/SecureStore.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;

struct Hostile {
    std::string name;
    std::function<void(const fs::path& file)> make;
};

// What may stand in a kept file's place. `elsewhere` is a readable file that is not the store's.
std::vector<Hostile> hostileFiles(const fs::path& elsewhere) {
    return {
        {"a FIFO nobody writes", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to another file", [=](const fs::path& f) { fs::create_symlink(elsewhere, f); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
    };
}

class KeptFilesTest : public harness::TestEnvironment {
protected:
    // Collects what is logged from here on.
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        vlog::logger().sinks().push_back(sink_);
    }
    void TearDown() override {
        std::erase(vlog::logger().sinks(), std::shared_ptr<spdlog::sinks::sink>(sink_));
        harness::TestEnvironment::TearDown();
    }
    std::string logged() const {
        std::string all;
        for (const auto& line : sink_->last_formatted()) all += line;
        return all;
    }
    // Clears the place and what was moved aside from it.
    static void clear(const fs::path& file) {
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().rfind(file.filename().string(), 0) == 0)
                fs::remove_all(entry);
        }
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(KeptFilesTest, AnythingButARegularFileWithinTheBoundIsRefusedAtOnce) {
    const fs::path elsewhere = env().home() / "elsewhere.json";
    std::ofstream(elsewhere) << R"({"values": {"a": 1}})";
    const fs::path file = env().home() / "kept";
    for (const auto& hostile : hostileFiles(elsewhere)) {
        SCOPED_TRACE(hostile.name);
        fs::remove_all(file);
        hostile.make(file);
        EXPECT_FALSE(fnd::readKeptFile(file, 1024).ok());
    }
    // Sparse: a gigabyte that takes no disk is refused by its size, never read.
    fs::remove_all(file);
    std::ofstream(file) << "x";
    fs::resize_file(file, 1ull << 30);
    auto huge = fnd::readKeptFile(file, fnd::kKeptFileLimit);
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().code, EFBIG);

    fs::remove_all(file);
    std::ofstream(file) << "hello";
    EXPECT_EQ(fnd::readKeptFile(file, 5).value(), "hello");
    EXPECT_FALSE(fnd::readKeptFile(file, 4).ok());
    EXPECT_EQ(fnd::readKeptFile(env().home() / "none", 5).error().code, ENOENT);
}

TEST_F(KeptFilesTest, DefaultsAndSecureStoreStartEmptyWithAWarningWhateverStandsInTheirPlace) {
    auto& defaults = fnd::UserDefaults::standard();
    auto& secrets = fnd::SecureStore::standard();
    ASSERT_TRUE(fnd::Paths::ensureDirectory(fnd::Paths::preferences()).ok());
    ASSERT_TRUE(secrets.store("b", "2").ok());
    const struct {
        fs::path file;
        std::string elsewhere;  // what the store would read through a link
        std::function<bool()> holdsA;
        std::function<void()> restart;
    } stores[] = {
        {fnd::Paths::preferences() / fnd::UserDefaults::kFileName, R"({"values": {"a": "1"}})",
         [&] { return defaults.contains("a"); }, [&] { defaults.resetForTesting(); }},
        {secrets.fileForTesting(), R"({"a": "1"})", [&] { return secrets.read("a").has_value(); },
         [&] { secrets.resetForTesting(); }},
    };
    for (const auto& store : stores) {
        const fs::path elsewhere = env().home() / "elsewhere.json";
        std::ofstream(elsewhere, std::ios::trunc) << store.elsewhere;
        for (const auto& hostile : hostileFiles(elsewhere)) {
            SCOPED_TRACE(store.file.filename().string() + ": " + hostile.name);
            clear(store.file);
            hostile.make(store.file);
            const std::size_t before = logged().size();
            store.restart();
            EXPECT_FALSE(store.holdsA());
            EXPECT_NE(logged().find("unreadable", before), std::string::npos);
        }
        clear(store.file);
        // Untouched through the link.
        EXPECT_EQ(fnd::readKeptFile(elsewhere, 1024).value(), store.elsewhere);
    }
}

}  // namespace
