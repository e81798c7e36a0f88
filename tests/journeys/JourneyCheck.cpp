// Runs the app's journeys: each tests/journeys/*.script as a headless journey (only the steps
// a member's own hands make, the expectations among them) against a fixture server of its own
// with the sample family, and fails on the first unmet expectation of each, which the app
// reports as "<script>:<line>: <step>: <why>".
//
//   journey-check --velmor EXE --server EXE --fixtures DIR --settings FILE --journeys DIR --out DIR
//                 [--jobs N]
//
// As in the screens test, beside a journey X.script, X.settings.json changes settings for that
// run and the folder X.fixtures holds answers laid over the fixtures' own; a folder X.photos is
// the run's photo library in place of the sample one (a copy, so that what the run saves never
// lands in the checkout, its files all dated alike, so that the library orders them by name). A journey's
// screenshots and dumps go to <out>/<X>/, for looking at, never compared.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../ChildProcess.h"
#include "../FixtureRun.h"

namespace fs = std::filesystem;
using checks::spawn;
using checks::waitFor;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "journey-check: %s\n", message.c_str());
    return 1;
}

// Unix seconds the fixture server's sample dates count back from (2026-01-01 00:00 UTC); a
// journey's clock starts at the real time, or where its `now` step puts it.
constexpr const char* kServerNow = "1767225600";

// Runs one journey; the app's exit code, or -1 with `why` when the run could not start.
int runJourney(const std::map<std::string, std::string>& given, const fs::path& script, const fs::path& out,
               std::string& why) {
    // Each run reads its own copy: runs go side by side.
    auto options = given;
    const std::string stem = script.stem().string();
    auto server = checks::FixtureServer::start(options["server"], options["fixtures"], options["settings"],
                                               script, out, kServerNow, why);
    if (!server) return -1;
    // The journey's own photo library, copied afresh for the run.
    fs::path photoFolder;
    if (const fs::path photos = script.parent_path() / (stem + ".photos"); fs::is_directory(photos)) {
        photoFolder = out / ("photos-" + stem);
        std::error_code ec;
        fs::remove_all(photoFolder, ec);
        fs::copy(photos, photoFolder, fs::copy_options::recursive, ec);
        // A checkout's file times are those of the checkout: one date for all, the names decide.
        const auto sameDate = fs::file_time_type::clock::now();
        for (auto it = fs::recursive_directory_iterator(photoFolder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) fs::last_write_time(it->path(), sameDate, ec);
        if (ec) {
            why = "cannot copy " + photos.string() + ": " + ec.message();
            return -1;
        }
    }
    const fs::path runSettings = out / ("settings-" + stem + ".json");
    if (!checks::writeSettings(options["settings"], script.parent_path() / (stem + ".settings.json"),
                               runSettings, server->port(), "", photoFolder)) {
        why = "cannot write " + runSettings.string();
        return -1;
    }
    const fs::path looks = out / stem;
    std::error_code ignored;
    fs::create_directories(looks, ignored);
    auto app = spawn({options["velmor"], "--settings", runSettings.string(), "--script", script.string(),
                      "--out", looks.string(), "--journey"},
                     false);
    return app ? waitFor(app->pid) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0) return fail(std::string("unexpected ") + argv[i]);
        options[argv[i] + 2] = argv[i + 1];
    }
    for (const char* required : {"velmor", "server", "fixtures", "settings", "journeys", "out"}) {
        if (options[required].empty()) return fail(std::string("--") + required + " is missing");
    }
    const fs::path out = options["out"];
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);

    std::vector<fs::path> journeys;
    for (const auto& entry : fs::directory_iterator(options["journeys"], ec))
        if (entry.is_regular_file() && entry.path().extension() == ".script")
            journeys.push_back(entry.path());
    std::sort(journeys.begin(), journeys.end());
    if (journeys.empty()) return fail("no journeys in " + options["journeys"]);

    // Journeys walk several at a time (--jobs, a quarter of the processors and at least two by
    // default): each has its own server, home, clock and files. They are reported in order.
    std::vector<std::string> whys(journeys.size());
    const auto statuses =
        checks::runSideBySide(journeys.size(), checks::jobsFrom(options["jobs"]),
                              [&](std::size_t i) { return runJourney(options, journeys[i], out, whys[i]); });

    int failures = 0;
    for (std::size_t i = 0; i < journeys.size(); ++i) {
        const auto& journey = journeys[i];
        const int status = statuses[i];
        if (status == 0) {
            std::printf("journey-check: %s walked\n", journey.filename().c_str());
            continue;
        }
        ++failures;
        // The app has said which step failed and why on its own error output.
        if (status < 0) {
            std::fprintf(stderr, "journey-check: %s: %s\n", journey.filename().c_str(), whys[i].c_str());
        } else {
            std::fprintf(stderr, "journey-check: %s failed (exit %d)\n", journey.filename().c_str(), status);
        }
    }
    if (failures)
        return fail(std::to_string(failures) + " of " + std::to_string(journeys.size()) +
                    " journey(s) failed");
    return 0;
}
