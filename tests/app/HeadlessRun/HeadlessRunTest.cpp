// The executable run headless as a person runs it (velmor --script), against the fixture
// server with the sample family, in a home folder the test then reads: what the run left on
// disk, the time its requests carried, and the push roads its steps take.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../ChildProcess.h"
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

// A run keeps what the app reported of its use: one JSON line an event, in the caches.
TEST_F(HeadlessRunTest, TheUsageEventsOfTheScreensARunWalkedAreInItsFile) {
    ASSERT_EQ(run(kSignIn), 0);
    const fs::path file = home / "Library" / "Caches" / "analytics.jsonl";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << line;
        EXPECT_TRUE(parsed.contains("time")) << line;
        if (parsed.value("kind", "") == "event") events.push_back(parsed.value("name", ""));
    }
    // The sign-in screen's code request, its button and the signed-in member, in that order.
    const std::vector<std::string> signIn = {"Login_Send_Code", "Login_Button_Click", "Login_Succ"};
    auto at = events.begin();
    for (const auto& name : signIn) {
        at = std::find(at, events.end(), name);
        EXPECT_NE(at, events.end()) << name;
    }
}

// The script's steps move the app's time ten minutes ahead; the signatures keep the real time.
TEST_F(HeadlessRunTest, ALongRunSignsEveryRequestWithinAMinuteOfTheRealClock) {
    std::string script = kSignIn;
    for (int i = 0; i < 10; ++i) script += "advance 60\n";
    script += "push-background {\"Type\":3}\nwait-for text=亲友圈\nadvance 60\n";
    const double before = realNow();
    ASSERT_EQ(run(script), 0);
    const double after = realNow();
    const auto times = signedTimes();
    ASSERT_GE(times.size(), 3U);
    for (double t : times) {
        EXPECT_GE(t, before - 60);
        EXPECT_LE(t, after + 60);
    }
    // Requests made after the advances are among them.
    EXPECT_GT(server->requestsFor("Center/Feed/getFamilyFeed").size(), 0U);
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

// A member ends the app and opens it again: the run goes on in a new program (the same process)
// with the same home, so the member is still signed in and the home tab loads without a second
// sign-in.
TEST_F(HeadlessRunTest, ARestartGoesOnInANewProgramWithTheSameHome) {
    ASSERT_EQ(run(std::string(kSignIn) + "restart\nlaunch\nadvance 3\n", {"--journey"}), 0);
    const auto count = [&](const char* route) {
        const auto& requests = server->requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const auto& r) { return r.path.find(route) != std::string::npos; });
    };
    EXPECT_EQ(count("Common/Init/start"), 2);
    EXPECT_EQ(count("Passport/User/loginByCode"), 1);
    EXPECT_EQ(count("Home/Index/getBabys"), 2);
}

// A signal that asks the program to end leaves a line in its log naming the sender, and then
// ends the program as the signal does.
TEST_F(HeadlessRunTest, ASignalThatEndsTheProgramIsLogged) {
    // The home is handed over in the environment the exec takes: the server's threads run, and a
    // setenv between the fork and the exec could wait for a lock one of them held at the fork.
    const auto child = checks::spawn({VELMOR_EXE, "--settings", (folder / "settings.json").string(),
                                      "--screenshot", (folder / "shot.png").string(), "--seconds", "600"},
                                     false, {"VELMOR_HOME=" + home.string()});
    ASSERT_TRUE(child);
    const pid_t pid = child->pid;
    // Started once its first request has arrived (the launch screen's start call).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server->requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(server->requests().empty());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    std::string logs;
    for (const auto& file : fs::directory_iterator(home / "Library/Caches/Logs"))
        logs += readText(file.path());
    EXPECT_NE(logs.find("SIGTERM from pid " + std::to_string(::getpid())), std::string::npos) << logs;
}

}  // namespace
