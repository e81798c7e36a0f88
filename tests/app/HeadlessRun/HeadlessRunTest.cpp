// The executable run headless as a person runs it (velmor --script), against the fixture
// server with the sample family, in a home folder the test then reads: what the run left on
// disk, the time its requests carried, and the push roads its steps take.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FixtureServer.h"

namespace {
namespace fs = std::filesystem;

constexpr double kFixedStart = 1767225600;  // 2026-01-01 00:00 UTC

// Signing in by code as the sample family's mother, from the first-run guide.
constexpr const char* kSignIn = R"(launch
advance 2
tap text=立即登录
advance 1
tap id=login.phone
type 13800000001
tap id=login.codeButton
tap id=login.code
type 246810
tap id=login.done
advance 2
)";

double realNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmor-headless-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        home = folder / "home";
        out = folder / "out";
        fs::create_directories(out);

        auto settings = nlohmann::json::parse(std::ifstream(VELMOR_TEST_SETTINGS), nullptr, false);
        ASSERT_TRUE(settings.is_object());
        fixture::ServerSettings serverSettings;
        serverSettings.fixturesDir = VELMOR_FIXTURES_DIR;
        serverSettings.signKey = settings.value("apiSignKey", "");
        serverSettings.appId = settings.value("apiAppId", "");
        serverSettings.version = settings.value("appVersion", "");
        serverSettings.channel = settings.value("apiChannel", "");
        std::string error;
        server = fixture::FixtureServer::start(serverSettings, &error);
        ASSERT_TRUE(server) << error;
        settings["apiBaseURL"] = server->baseURL();
        settings["reachabilityPort"] = std::stoi(server->baseURL().substr(server->baseURL().rfind(':') + 1));
        std::ofstream(folder / "settings.json") << settings.dump(2);
    }
    void TearDown() override {
        if (server) server->stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Runs `script` in the test's home; answers the exit code.
    int run(const std::string& script, std::vector<std::string> extra = {}) {
        const fs::path file = folder / ("run" + std::to_string(++runs) + ".script");
        std::ofstream(file) << script;
        std::vector<std::string> arguments = {
            VELMOR_EXE,   "--settings",  (folder / "settings.json").string(),
            "--script",   file.string(), "--out",
            out.string(), "--home",      home.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The "time" of every signed request the server received.
    std::vector<double> signedTimes() const {
        std::vector<double> times;
        for (const auto& r : server->requests())
            if (auto t = r.queryValue("time")) times.push_back(std::atof(t->c_str()));
        return times;
    }

    fs::path folder, home, out;
    std::unique_ptr<fixture::FixtureServer> server;
    int runs = 0;
};

TEST_F(HeadlessRunTest, ARunSignsWithTheRealTimeAndLeavesOnlyOwnerOnlyFiles) {
    const double before = realNow();
    ASSERT_EQ(run(kSignIn), 0);
    const double after = realNow();

    // The virtual clock starts at the real time and the script moves it by a few seconds.
    const auto times = signedTimes();
    ASSERT_FALSE(times.empty());
    for (double t : times) {
        EXPECT_GE(t, before - 2);
        EXPECT_LE(t, after + 60);
    }

    // Member, token, defaults, record store, response cache, logs: every file 0600, every folder 0700.
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) {
        const auto mode = it->symlink_status().permissions() & fs::perms::all;
        const std::string name = fs::relative(it->path(), home).string();
        if (it->is_directory()) {
            EXPECT_EQ(mode, fs::perms::owner_all) << name;
        } else {
            EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << name;
            files.push_back(name);
        }
    }
    auto wrote = [&](const std::string& part) {
        return std::any_of(files.begin(), files.end(),
                           [&](const auto& f) { return f.find(part) != std::string::npos; });
    };
    for (const char* part : {"Logs/", "db_Velmor", "Preferences/"}) EXPECT_TRUE(wrote(part)) << part;
}

TEST_F(HeadlessRunTest, NotificationsTappedInTheBackgroundOrLaunchingTheAppOpenTheirScreens) {
    // In front a notification opens nothing; tapped while the app is in the background, the feed.
    ASSERT_EQ(run(std::string(kSignIn) + "push {\"Type\":3}\n"
                                         "dump in-front.txt\n"
                                         "push-background {\"Type\":3}\n"
                                         "wait-for text=亲友圈\n"),
              0);
    EXPECT_EQ(readText(out / "in-front.txt").find("亲友圈"), std::string::npos);

    // The member, still signed in, starts the app from a notification: the height-and-weight
    // composer for the child comes up once the tab bar stands. This run fixes its start.
    server->clearRequests();
    ASSERT_EQ(run("push-launch {\"Type\":\"8\",\"Data\":\"12\"}\n"
                  "wait-for text=记录身高体重\n",
                  {"--now", std::to_string(static_cast<long long>(kFixedStart))}),
              0);
    const auto times = signedTimes();
    ASSERT_FALSE(times.empty());
    for (double t : times) {
        EXPECT_GE(t, kFixedStart);
        EXPECT_LE(t, kFixedStart + 30);
    }
}

// A journey walks as a member does: a shortcut into the app is refused before anything runs,
// wherever it stands in the script.
TEST_F(HeadlessRunTest, AJourneyRefusesShortcutStepsBeforeItStarts) {
    for (const char* shortcut :
         {"compose feed 3", "scene User accountInfoView", "route main", "photo-host grid"}) {
        server->clearRequests();
        EXPECT_EQ(run(std::string(kSignIn) + shortcut + "\n", {"--journey"}), 2) << shortcut;
        EXPECT_TRUE(server->requests().empty()) << shortcut << ": the app was launched";
    }
    // The same steps without the shortcut are a journey.
    EXPECT_EQ(run(std::string(kSignIn) + "expect id=guide.close\n", {"--journey"}), 0);
}

}  // namespace
