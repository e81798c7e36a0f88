// Runs headless scripts of the app, each against a fixture server of its own, and
// compares the screenshots they write with the committed references.
//
//   screen-check --velmor EXE --server EXE --fixtures DIR --settings FILE
//                --script FILE [--script FILE ...] --reference DIR --out DIR
//                [--site DIR] [--gallery EXE --gallery-script FILE ...] [--docs DIR] [--tolerance N]
//                [--jobs N]
//
// Each server listens on a free loopback port; the app gets a copy of the settings
// pointed at it. Beside a script X.script, X.settings.json (an object) changes
// settings for that run only (a screen width, a device model) and the folder
// X.fixtures holds answers that replace the fixtures' own for that run (same
// <Group>/<Controller>/<action>/<answer>.json layout). --site serves a folder of
// web pages on another free port as the mobile web site (the "webSiteURL"
// setting). Screenshot names must differ across scripts. A script named as FILE@W (320 or 414)
// runs once more on that phone (its width and a model of that size over the script's own
// settings), each screenshot named with "@W" before its ".png"; those pictures are not copied to
// --docs, which shows the 375-point phone. Runs go up to --jobs at a time (a quarter of the
// processors, at least 2, by default): each has its own server, clock and files. Gallery scripts
// run the same way with the
// gallery program (the app's run plus steps for pieces no screen shows yet). A screen whose pixels differ
// from its reference by more than the tolerance (in 0-255 steps of any channel) fails; the run writes what it
// saw under <out>/actual and a diff (differing pixels red over a faded reference) under <out>/diff. With
// VELMOR_UPDATE_SCREENS=1 the screenshots replace the references (and the pictures in --docs) instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <fcntl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "../ChildProcess.h"
#include "../FixtureRun.h"

namespace fs = std::filesystem;
using checks::spawn;
using checks::waitFor;

namespace {

struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> scripts;
    std::vector<std::string> galleryScripts;
    std::string operator[](const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

int fail(const std::string& message) {
    std::fprintf(stderr, "screen-check: %s\n", message.c_str());
    return 1;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface loadPng(const fs::path& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return Surface(nullptr, cairo_surface_destroy);
    // Everything compared as ARGB32, whatever the file held.
    if (cairo_image_surface_get_format(s.get()) != CAIRO_FORMAT_ARGB32) {
        const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        Surface c(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
        cairo_t* cr = cairo_create(c.get());
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return c;
    }
    return s;
}

struct Comparison {
    bool sameSize = true;
    long differing = 0;  // pixels beyond the tolerance
    int worst = 0;       // the largest channel difference seen
};

// Compares pixel by pixel; writes a diff picture when anything differs.
Comparison compare(cairo_surface_t* actual, cairo_surface_t* reference, int tolerance,
                   const fs::path& diffPath) {
    Comparison result;
    const int w = cairo_image_surface_get_width(actual), h = cairo_image_surface_get_height(actual);
    if (w != cairo_image_surface_get_width(reference) || h != cairo_image_surface_get_height(reference)) {
        result.sameSize = false;
        return result;
    }
    cairo_surface_flush(actual);
    cairo_surface_flush(reference);
    Surface diff(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    const unsigned char* a = cairo_image_surface_get_data(actual);
    const unsigned char* r = cairo_image_surface_get_data(reference);
    unsigned char* d = cairo_image_surface_get_data(diff.get());
    const int sa = cairo_image_surface_get_stride(actual), sr = cairo_image_surface_get_stride(reference),
              sd = cairo_image_surface_get_stride(diff.get());
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const std::uint32_t*>(a + y * sa);
        const auto* pr = reinterpret_cast<const std::uint32_t*>(r + y * sr);
        auto* pd = reinterpret_cast<std::uint32_t*>(d + y * sd);
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int ca = static_cast<int>((pa[x] >> shift) & 0xff);
                const int cr = static_cast<int>((pr[x] >> shift) & 0xff);
                worst = std::max(worst, std::abs(ca - cr));
            }
            result.worst = std::max(result.worst, worst);
            if (worst > tolerance) {
                ++result.differing;
                pd[x] = 0xffff0000u;
            } else {
                // The reference, faded to a light grey, so the red stands out where it is.
                const std::uint32_t px = pr[x];
                const int grey = (static_cast<int>((px >> 16) & 0xff) + static_cast<int>((px >> 8) & 0xff) +
                                  static_cast<int>(px & 0xff)) /
                                 3;
                const auto faded = static_cast<std::uint32_t>(192 + grey / 4);
                pd[x] = 0xff000000u | (faded << 16) | (faded << 8) | faded;
            }
        }
    }
    if (result.differing > 0) {
        cairo_surface_mark_dirty(diff.get());
        fs::create_directories(diffPath.parent_path());
        cairo_surface_write_to_png(diff.get(), diffPath.c_str());
    }
    return result;
}

// Unix seconds at which a headless script's virtual clock starts (2026-01-01 00:00 UTC).
constexpr const char* kScriptStart = "1767225600";

// One run of a script: the program that runs it, the script, and the phone width it runs at
// (0: what the script's own settings say).
struct Run {
    std::string program;
    fs::path script;
    int width = 0;
    std::string name() const {
        return script.stem().string() + (width ? "-" + std::to_string(width) : std::string());
    }
};

// "FILE@320" names a run of FILE on a 320-point phone; anything else is the script as it is.
Run runOf(const std::string& program, const std::string& argument) {
    const auto at = argument.rfind('@');
    if (at != std::string::npos && at + 1 < argument.size() &&
        argument.find_first_not_of("0123456789", at + 1) == std::string::npos)
        return {program, argument.substr(0, at), std::atoi(argument.c_str() + at + 1)};
    return {program, argument, 0};
}

// The device of each width a script can be run at besides its own.
const char* modelOfWidth(int width) {
    switch (width) {
        case 320:
            return "iPhone 5s";
        case 375:
            return "iPhone 6";
        case 414:
            return "iPhone 6 Plus";
        default:
            return nullptr;
    }
}

// Every "screenshot NAME.png" step of `steps` takes "NAME@<width>.png".
std::string withWidthInShotNames(const std::string& steps, int width) {
    static const std::regex shot(R"((\s*screenshot\s+\S+?)(\.png\s*))");
    std::istringstream lines(steps);
    std::string result, line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, shot)) line = m[1].str() + "@" + std::to_string(width) + m[2].str();
        result += line + "\n";
    }
    return result;
}

// Runs one script against a fixture server of its own; the exit code of the app, or
// a message when the run could not even start.
int runScript(const Options& options, const Run& run, const fs::path& actualDir, const fs::path& out,
              const std::string& siteURL, std::string& why) {
    const fs::path& script = run.script;
    const std::string stem = script.stem().string();
    const std::string name = run.name();
    // The sample family's dates count back from the moment the script's virtual clock
    // starts, so ages and "yesterday" on the screens are the same on every run.
    auto server = checks::FixtureServer::start(options["server"], options["fixtures"], options["settings"],
                                               script, out, kScriptStart, why, name);
    if (!server) return -1;
    const fs::path runSettings = out / ("settings-" + name + ".json");
    if (!checks::writeSettings(options["settings"], script.parent_path() / (stem + ".settings.json"),
                               runSettings, server->port(), siteURL)) {
        why = "cannot write " + runSettings.string();
        return -1;
    }
    fs::path steps = script;
    if (run.width) {
        const char* model = modelOfWidth(run.width);
        auto settings = nlohmann::json::parse(std::ifstream(runSettings), nullptr, false);
        if (!model || settings.is_discarded()) {
            why = "cannot run " + script.string() + " at width " + std::to_string(run.width);
            return -1;
        }
        settings["screenWidth"] = run.width;
        settings["deviceModel"] = model;
        if (!(std::ofstream(runSettings) << settings.dump(2) << "\n")) {
            why = "cannot write " + runSettings.string();
            return -1;
        }
        // The same steps, their screenshots named for the width.
        std::ifstream source(script);
        const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        steps = out / (name + ".script");
        if (!(std::ofstream(steps) << withWidthInShotNames(text, run.width))) {
            why = "cannot write " + steps.string();
            return -1;
        }
    }
    auto app = spawn({run.program, "--settings", runSettings.string(), "--script", steps.string(), "--out",
                      actualDir.string()},
                     false);
    return app ? waitFor(app->pid) : -1;
}

// Whether a screenshot belongs in the docs: not those of a run at another width.
bool shownInDocs(const fs::path& shot) {
    return shot.filename().string().find('@') == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0) return fail(std::string("unexpected ") + argv[i]);
        if (std::strcmp(argv[i], "--script") == 0) options.scripts.push_back(argv[i + 1]);
        if (std::strcmp(argv[i], "--gallery-script") == 0) options.galleryScripts.push_back(argv[i + 1]);
        options.values[argv[i] + 2] = argv[i + 1];
    }
    for (const char* required : {"velmor", "server", "fixtures", "settings", "script", "reference", "out"}) {
        if (options[required].empty()) return fail(std::string("--") + required + " is missing");
    }
    const int tolerance = options["tolerance"].empty() ? 24 : std::atoi(options["tolerance"].c_str());
    const char* update = std::getenv("VELMOR_UPDATE_SCREENS");
    const bool updating = update && std::strcmp(update, "1") == 0;

    const fs::path out = options["out"];
    const fs::path actualDir = out / "actual";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(actualDir);

    // The mobile web site: static pages, served while the scripts run.
    httplib::Server site;
    std::thread siteThread;
    std::string siteURL;
    if (!options["site"].empty()) {
        if (!site.set_mount_point("/", options["site"])) return fail("cannot serve " + options["site"]);
        const int sitePort = site.bind_to_any_port("127.0.0.1");
        if (sitePort <= 0) return fail("cannot listen for the web site");
        siteThread = std::thread([&] { site.listen_after_bind(); });
        siteURL = "http://127.0.0.1:" + std::to_string(sitePort);
    }
    auto stopSite = [&] {
        if (!siteThread.joinable()) return;
        site.stop();
        siteThread.join();
    };

    if (!options.galleryScripts.empty() && options["gallery"].empty()) return fail("--gallery is missing");
    std::vector<Run> runs;
    for (const auto& script : options.scripts) runs.push_back(runOf(options["velmor"], script));
    for (const auto& script : options.galleryScripts) runs.push_back(runOf(options["gallery"], script));
    // The first failure in the runs' order is reported.
    std::vector<std::string> whys(runs.size());
    const auto statuses = checks::runSideBySide(
        runs.size(), checks::jobsFrom(options["jobs"]),
        [&](std::size_t i) { return runScript(options, runs[i], actualDir, out, siteURL, whys[i]); });
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (statuses[i] == 0) continue;
        stopSite();
        if (statuses[i] < 0 && !whys[i].empty()) return fail(whys[i]);
        return fail("the script run of " + runs[i].name() + " failed (exit " + std::to_string(statuses[i]) +
                    ")");
    }
    stopSite();

    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(actualDir)) {
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end());
    if (shots.empty()) return fail("the script wrote no screenshots");

    const fs::path referenceDir = options["reference"];
    if (updating) {
        fs::create_directories(referenceDir);
        std::set<std::string> taken;
        for (const auto& shot : shots) taken.insert(shot.filename().string());
        // A screen the scripts no longer take has no reference (or picture in the docs) left behind.
        std::vector<fs::path> folders{referenceDir};
        if (!options["docs"].empty()) folders.emplace_back(options["docs"]);
        for (const auto& folder : folders) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".png" && !taken.count(entry.path().filename().string()))
                    fs::remove(entry.path());
            }
        }
        for (const auto& shot : shots) {
            fs::copy_file(shot, referenceDir / shot.filename(), fs::copy_options::overwrite_existing);
            if (!options["docs"].empty() && shownInDocs(shot))
                fs::copy_file(shot, fs::path(options["docs"]) / shot.filename(),
                              fs::copy_options::overwrite_existing);
        }
        std::printf("screen-check: %zu reference screen(s) rewritten in %s\n", shots.size(),
                    referenceDir.c_str());
        return 0;
    }

    int failures = 0;
    for (const auto& shot : shots) {
        const std::string name = shot.filename().string();
        const fs::path reference = referenceDir / name;
        if (!fs::exists(reference)) {
            std::fprintf(stderr, "screen-check: %s has no reference (VELMOR_UPDATE_SCREENS=1 makes one)\n",
                         name.c_str());
            ++failures;
            continue;
        }
        auto a = loadPng(shot);
        auto r = loadPng(reference);
        if (!a || !r) {
            std::fprintf(stderr, "screen-check: cannot read %s or its reference\n", name.c_str());
            ++failures;
            continue;
        }
        const fs::path diffPath = out / "diff" / name;
        const auto result = compare(a.get(), r.get(), tolerance, diffPath);
        if (!result.sameSize) {
            std::fprintf(stderr, "screen-check: %s: size differs from the reference; see %s\n", name.c_str(),
                         shot.c_str());
            ++failures;
        } else if (result.differing > 0) {
            std::fprintf(
                stderr, "screen-check: %s: %ld pixel(s) differ by up to %d (tolerance %d); see %s and %s\n",
                name.c_str(), result.differing, result.worst, tolerance, shot.c_str(), diffPath.c_str());
            ++failures;
        } else {
            std::printf("screen-check: %s matches\n", name.c_str());
        }
    }
    for (const auto& entry : fs::directory_iterator(referenceDir)) {
        if (entry.path().extension() == ".png" && !fs::exists(actualDir / entry.path().filename())) {
            std::fprintf(stderr, "screen-check: the script no longer takes %s\n",
                         entry.path().filename().c_str());
            ++failures;
        }
    }
    if (failures) {
        std::fprintf(
            stderr,
            "screen-check: %d screen(s) changed; if that is intended, run scripts/screens to rewrite "
            "the references (text is drawn with Noto Sans CJK SC from fonts-noto-cjk, which "
            "scripts/install-deps installs: another font changes every screen)\n",
            failures);
        return 1;
    }
    return 0;
}
