// A headless run of a script: a virtual clock the steps move, a fresh home folder
// (unless one is given), the platform's generic steps plus the application's own:
// launch, open-link <url>, push <json>, back. Main thread only; once per process.
#pragma once

#include <filesystem>

class HeadlessRun {
public:
    struct Options {
        std::filesystem::path script;
        std::filesystem::path outputFolder = ".";
        std::filesystem::path home;  // empty: a fresh temporary folder, removed at the end
    };
    // The process's exit code: 0 when every step was done.
    static int run(const Options& options);
};
