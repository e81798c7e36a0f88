// What the checkers that run the app against a fixture server of its own (tests/screens,
// tests/journeys) prepare for one script X.script: the fixtures with X.fixtures laid over them, a
// fixture server on a fresh state file, and the app's settings with X.settings.json laid over them
// and pointed at that server.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <signal.h>
#include <unistd.h>

#include "ChildProcess.h"

namespace checks {

// The fixtures for one run: the common ones, with the run's own answers laid over them.
inline bool prepareFixtures(const std::filesystem::path& common, const std::filesystem::path& overlay,
                            const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::copy(common, target, fs::copy_options::recursive, ec);
    if (ec) return false;
    if (fs::is_directory(overlay))
        fs::copy(overlay, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// The settings `source` with `overrides` (if that file exists) laid over them, pointed at the
// fixture server on `port`, written to `target`; `siteURL` and `photoFolder` when not empty.
inline bool writeSettings(const std::filesystem::path& source, const std::filesystem::path& overrides,
                          const std::filesystem::path& target, int port, const std::string& siteURL,
                          const std::filesystem::path& photoFolder = {}) {
    namespace fs = std::filesystem;
    std::ifstream in(source);
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) return false;
    if (fs::exists(overrides)) {
        auto changes = nlohmann::json::parse(std::ifstream(overrides), nullptr, false);
        if (changes.is_discarded() || !changes.is_object()) return false;
        settings.update(changes);
    }
    settings["apiBaseURL"] = "http://127.0.0.1:" + std::to_string(port);
    settings["reachabilityPort"] = port;
    // The sample address book is named from the project's folder, where the run command works.
    if (settings.contains("addressBookFile") && settings["addressBookFile"].is_string()) {
        const fs::path book = settings["addressBookFile"].get<std::string>();
        if (book.is_relative())
            settings["addressBookFile"] = (source.parent_path().parent_path() / book).string();
    }
    if (!siteURL.empty()) settings["webSiteURL"] = siteURL;
    if (!photoFolder.empty()) settings["photoFolder"] = photoFolder.string();
    std::ofstream out(target);
    out << settings.dump(2) << "\n";
    return static_cast<bool>(out);
}

// A fixture server started for one script; stopped when it goes.
class FixtureServer {
public:
    // Lays out the fixtures of `script` under `out` and starts `program` on them and on a fresh
    // state file, with the app's signing settings read from `settingsFile` and its sample dates
    // counting back from `now` (Unix seconds); its files under `out` are named after `runName`
    // (the script's stem when empty). Nothing, with `why`, when any of that fails.
    static std::optional<FixtureServer> start(const std::string& program,
                                              const std::filesystem::path& commonFixtures,
                                              const std::filesystem::path& settingsFile,
                                              const std::filesystem::path& script,
                                              const std::filesystem::path& out, const char* now,
                                              std::string& why, const std::string& runName = {}) {
        namespace fs = std::filesystem;
        const std::string stem = script.stem().string();
        // The run's own files are named after it (a script run twice names each run apart).
        const std::string name = runName.empty() ? stem : runName;
        const fs::path fixtures = out / ("fixtures-" + name);
        if (!prepareFixtures(commonFixtures, script.parent_path() / (stem + ".fixtures"), fixtures)) {
            why = "cannot lay out the fixtures for " + stem;
            return std::nullopt;
        }
        // Every run starts from the sample family: what an earlier run posted must not show.
        const fs::path state = out / ("fixture-state-" + name + ".sqlite");
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(fs::path(state.string() + suffix), ignored);
        auto settings = nlohmann::json::parse(std::ifstream(settingsFile), nullptr, false);
        if (settings.is_discarded() || !settings.is_object()) {
            why = "cannot read " + settingsFile.string();
            return std::nullopt;
        }
        auto text = [&](const char* key) { return settings.value(key, std::string()); };
        std::vector<std::string> arguments = {program,
                                              "0",
                                              fixtures.string(),
                                              text("apiSignKey"),
                                              text("apiAppId"),
                                              text("appVersion"),
                                              text("apiChannel"),
                                              state.string(),
                                              "--now",
                                              now};
        // The code new numbers sign up with, as the settings give it to the server.
        if (const std::string code = text("fixtureSignUpCode"); !code.empty()) {
            arguments.push_back("--sign-up-code");
            arguments.push_back(code);
        }
        auto child = spawn(arguments, true);
        if (!child) {
            why = "cannot start the fixture server";
            return std::nullopt;
        }
        std::optional<FixtureServer> server{FixtureServer(*child)};
        const auto port = readPort(*child, 30);
        if (!port) {
            why = "the fixture server did not say which port it listens on";
            return std::nullopt;
        }
        server->port_ = *port;
        return server;
    }

    FixtureServer(FixtureServer&& other) noexcept
        : child_(std::exchange(other.child_, Child{})), port_(other.port_) {}
    FixtureServer& operator=(FixtureServer&&) = delete;
    ~FixtureServer() {
        if (child_.pid <= 0) return;
        ::kill(child_.pid, SIGTERM);
        waitFor(child_.pid);
        ::close(child_.out);
    }
    int port() const { return port_; }

private:
    explicit FixtureServer(Child child) : child_(child) {}

    Child child_;
    int port_ = 0;
};

}  // namespace checks
