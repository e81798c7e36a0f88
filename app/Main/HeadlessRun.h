// A headless run of a script: a virtual clock the steps move, starting at the real time
// unless the run fixes it (the option, else a first step `now <unix-seconds>`), a fresh
// home folder (unless one is given), the platform's generic steps plus the application's
// own: launch, push-launch <json>, open-link <url>, push <json>, push-background <json>,
// open-push <json>, route <path>, back, background, foreground, restart, scene <storyboard>
// <scene>, compose feed|home <photos>. `restart` is the member ending the app and opening it
// again: the process ends and starts anew with the same home, server and clock, and walks on
// from the next step (which launches it). The expect-request steps read the request log of the server
// the settings name (its __admin/requests). A journey (Options::journey) walks only as a
// member does: a script naming any other step (a shortcut into the app) is refused before
// it starts. Main thread only; once per process.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {
class ScriptRunner;
}

class HeadlessRun {
public:
    struct Options {
        std::filesystem::path script;
        std::filesystem::path outputFolder = ".";
        std::filesystem::path home;  // empty: a fresh temporary folder, removed at the end
        // Where the virtual clock starts (Unix seconds); wins over the script's `now` step.
        std::optional<double> now;
        // Only the steps a member's own hands and the system make (see journeySteps()).
        bool journey = false;
        // Adds steps of a program's own (the screens test's gallery) to the app's.
        std::function<void(harness::ScriptRunner&)> moreSteps;
        // The process's own arguments, for a `restart` step, which starts the program again
        // with them (empty: the run has no restart step).
        std::vector<std::string> arguments;
        // A run started again by `restart`: the steps up to this line were walked before it;
        // the home is removed at the end as the first run's own would have been; the requests
        // the server had logged by then are not the new run's to expect.
        int resumeAfterLine = 0;
        bool removeHome = false;
        std::size_t requestsSeen = 0;
    };
    // The process's exit code: 0 when every step was done.
    static int run(const Options& options);
    // The steps a journey may use: launching and the system's entries, fingers and keys,
    // time, the look steps and the expectations.
    static const std::vector<std::string>& journeySteps();
    // A clock start as written: decimal Unix seconds, not negative.
    [[nodiscard]] static std::optional<double> parseUnixSeconds(const std::string& text);
};
