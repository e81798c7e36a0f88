#include "HeadlessRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "AppLauncher.h"
#include "Picker/PhotoTestHost.h"
#include "Reusable/Settings.h"
#include "Reusable/SigningClock.h"
#include "UsageLogRun.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "driving/MainLoopPump.h"
#include "driving/ScriptRunner.h"
#include "foundation/Clock.h"
#include "foundation/HomeLock.h"
#include "foundation/Paths.h"
#include "log/Log.h"
#include "net/Session.h"
#include "photos/PhotoLibrary.h"
#include "render/DesktopKeys.h"
#include "ui/Application.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kNowVerb = "now";

// A run starts at the real time, so that a server checking the signatures' time takes its
// requests; a run that must draw the same dates every time (the screens test) fixes the start.
std::shared_ptr<fnd::VirtualClock> installVirtualClock(std::optional<double> start) {
    auto clock = std::make_shared<fnd::VirtualClock>(start ? *start : fnd::SystemClock().unixNow());
    fnd::Clock::install(clock);
    return clock;
}

std::filesystem::path freshHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmor-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// The request log of the server the app talks to (the fixture server's control path),
// read with a session of its own while the main thread waits: its answer comes on the
// session's queue, not the main loop.
fnd::Result<std::string> readServerRequestLog() {
    static const auto session = net::Session::create(net::SessionConfiguration::defaultConfiguration());
    net::Request request;
    request.url = Settings::current().apiBaseURL + "/__admin/requests";
    request.timeoutInterval = 10.0;
    auto answer = std::make_shared<std::promise<net::TaskResult>>();
    auto result = answer->get_future();
    auto task = session->dataTask(request, [answer](const net::TaskResult& r) { answer->set_value(r); });
    task->resume();
    const auto got = result.get();
    if (!got.ok()) return got.error->withContext("cannot read the request log at " + request.url);
    if (!got.response || got.response->statusCode != 200)
        return fnd::makeError("velmor.script", 5,
                              "the server at " + Settings::current().apiBaseURL +
                                  " keeps no request log (no __admin/requests)");
    return got.data;
}

// The log without its first `seen` lines.
std::string withoutFirstLines(const std::string& log, std::size_t seen) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < seen && at < log.size(); ++i) {
        const auto end = log.find('\n', at);
        if (end == std::string::npos) return {};
        at = end + 1;
    }
    return log.substr(at);
}

std::size_t lineCount(const std::string& log) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
}

// The process's arguments for the run that walks on after `line`: the options a restart sets
// are replaced by its own.
std::vector<std::string> restartArguments(const std::vector<std::string>& given, const std::string& home,
                                          std::optional<double> now, int line, bool removeHome,
                                          std::size_t seen) {
    static const std::vector<std::string> replaced = {"--home", "--now", "--resume-after", "--requests-seen"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--remove-home") continue;
        if (std::find(replaced.begin(), replaced.end(), given[i]) != replaced.end()) {
            ++i;
            continue;
        }
        out.push_back(given[i]);
    }
    out.insert(out.end(), {"--home", home, "--resume-after", std::to_string(line), "--requests-seen",
                           std::to_string(seen)});
    if (now) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", *now);
        out.insert(out.end(), {"--now", text});
    }
    if (removeHome) out.emplace_back("--remove-home");
    return out;
}

// A shortcut step of a journey, as "<script>:<line>: <step>: <why>"; empty when none.
std::string refusedJourneyStep(const harness::Script& script) {
    const auto& allowed = HeadlessRun::journeySteps();
    for (const auto& step : script.steps) {
        if (std::find(allowed.begin(), allowed.end(), step.verb) != allowed.end()) continue;
        return script.name + ":" + std::to_string(step.line) + ": " + step.text +
               ": a journey walks as a member does, and \"" + step.verb +
               "\" is not one of its steps (docs/ui.md, \"Journeys\")";
    }
    return {};
}

}  // namespace

const std::vector<std::string>& HeadlessRun::journeySteps() {
    static const std::vector<std::string> steps = {"now",
                                                   "launch",
                                                   "push-launch",
                                                   "open-push",
                                                   "push-background",
                                                   "open-link",
                                                   "push",
                                                   "tap",
                                                   "type",
                                                   "scroll",
                                                   "swipe",
                                                   "advance",
                                                   "wait",
                                                   "wait-for",
                                                   "back",
                                                   "key",
                                                   "background",
                                                   "foreground",
                                                   "restart",
                                                   "screenshot",
                                                   "dump",
                                                   "expect",
                                                   "expect-gone",
                                                   "expect-image",
                                                   "expect-top",
                                                   "expect-color",
                                                   "expect-request",
                                                   "expect-no-request"};
    return steps;
}

std::optional<double> HeadlessRun::parseUnixSeconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

int HeadlessRun::run(const Options& options) {
    auto script = harness::Script::load(options.script);
    if (!script.ok()) {
        std::fprintf(stderr, "velmor: %s\n", script.error().message.c_str());
        return 2;
    }

    if (options.journey) {
        if (auto refused = refusedJourneyStep(*script); !refused.empty()) {
            std::fprintf(stderr, "velmor: %s\n", refused.c_str());
            return 2;
        }
    }

    const bool ownHome = options.home.empty() || options.removeHome;
    const std::filesystem::path home = options.home.empty() ? freshHome() : options.home;
    if (home.empty()) {
        std::fprintf(stderr, "velmor: cannot make a home folder for the run\n");
        return 2;
    }
    // Only a first step may fix the start: later ones would move time that steps already saw.
    std::optional<double> start = options.now;
    const harness::ScriptStep* first = script->steps.empty() ? nullptr : &script->steps.front();
    if (first && first->verb == kNowVerb) {
        auto fixed = parseUnixSeconds(first->argument);
        if (!fixed) {
            std::fprintf(stderr, "velmor: %s:%d: %s: expected: now <unix-seconds>\n", script->name.c_str(),
                         first->line, first->text.c_str());
            return 2;
        }
        if (!start) start = fixed;
    }

    // A home another program runs in is left as it is: the run ends before it writes anything.
    if (auto held = fnd::holdHomeForProcess(home); !held.ok()) {
        std::fprintf(stderr, "velmor: %s\n", held.error().message.c_str());
        return 2;
    }
    fnd::Paths::setHome(home);
    auto clock = installVirtualClock(start);
    // Signatures and password time stamps follow the real clock unless the run fixes its start:
    // the script's steps move only the app's own time.
    if (!start) SigningClock::install(std::make_shared<fnd::SystemClock>());
    UsageLogRun::install();

    harness::MainLoopPump pump(clock);
    harness::ScriptRunner runner(pump, options.outputFolder);
    if (options.requestsSeen == 0) {
        runner.setRequestLog(readServerRequestLog);
    } else {
        runner.setRequestLog([seen = options.requestsSeen]() -> fnd::Result<std::string> {
            auto log = readServerRequestLog();
            if (!log.ok()) return log;
            return withoutFirstLines(*log, seen);
        });
    }
    bool launched = false;
    // `launch`, or `push-launch <json>`: the member's tap on a notification starts the app.
    auto launchCommand = [&](bool fromPush) {
        return [&launched, fromPush](const harness::ScriptStep& step) -> fnd::Status {
            if (launched) return fnd::makeError("velmor.script", 1, "the application is already launched");
            auto window = fromPush ? AppLauncher::launchFromPush(step.argument) : AppLauncher::launch();
            if (!window.ok()) return window.error();
            launched = true;
            return {};
        };
    };
    runner.addCommand("launch", launchCommand(false), harness::ScriptRunner::After::LeaveUnanswered);
    runner.addCommand("push-launch", launchCommand(true), harness::ScriptRunner::After::LeaveUnanswered);
    // An in-app route, as a link inside the app would open it ("login/1", "main").
    runner.addCommand("route", [](const harness::ScriptStep& step) -> fnd::Status {
        if (step.argument.empty()) return fnd::makeError("velmor.script", 2, "expected: route <path>");
        if (!ui::Router::shared().open(step.argument))
            return fnd::makeError("velmor.script", 3,
                                  "no screen answers the route \"" + step.argument + "\"");
        return {};
    });
    runner.addCommand("open-link",
                      [](const harness::ScriptStep& step) { return AppLauncher::openLink(step.argument); });
    runner.addCommand(
        "push", [](const harness::ScriptStep& step) { return AppLauncher::deliverPush(step.argument); });
    runner.addCommand("push-background", [](const harness::ScriptStep& step) {
        return AppLauncher::openPushFromBackground(step.argument);
    });
    // The member opens a notification from the notification centre: the app leaves the front and
    // the tap brings it back with the payload.
    runner.addCommand("open-push", [](const harness::ScriptStep& step) {
        return AppLauncher::openPushFromBackground(step.argument);
    });
    runner.addCommand("back", [&](const harness::ScriptStep&) { return runner.driver().goBack(); });
    // The member ends the app and opens it again: the application ends, and the program starts
    // anew in this process with the same home, server and time, walking on after this step.
    runner.addCommand("restart", [&](const harness::ScriptStep& step) -> fnd::Status {
        if (options.arguments.empty())
            return fnd::makeError("velmor.script", 1, "this run cannot start the program again");
        if (launched) {
            ui::Application::shared().terminate();
            VELMOR_TRY(pump.settle());
        }
        auto log = readServerRequestLog();
        // The whole log so far, before any earlier restart too.
        const std::size_t seen = log.ok() ? lineCount(*log) : options.requestsSeen;
        // Signed with the run's own clock only when the run fixed its start, as before.
        // Set in place, not from a conditional of two optionals, whose empty side the Release
        // build's check took for a read of an uninitialised value.
        std::optional<double> now;
        if (start) now.emplace(clock->unixNow());
        auto arguments = restartArguments(options.arguments, home.string(), now, step.line, ownHome, seen);
        for (const auto& file : runner.written()) std::printf("velmor: wrote %s\n", file.c_str());
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        VLOG_INFO("the program starts again (script line {})", step.line);
        vlog::logger().flush();
        std::fflush(nullptr);
        ::execv("/proc/self/exe", argv.data());
        return fnd::makeError("velmor.script", 3, std::string("cannot start again: ") + std::strerror(errno));
    });
    // A key of the desktop window, handled where the window handles it; the back it leaves to
    // the program goes back as the window's program does.
    runner.addCommand("key", [&](const harness::ScriptStep& step) -> fnd::Status {
        static const std::vector<std::pair<std::string, render::Key>> names = {
            {"escape", render::Key::Back},
            {"backspace", render::Key::Backspace},
            {"return", render::Key::Return},
            {"ctrl+a", render::Key::SelectAll}};
        auto named =
            std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == step.argument; });
        if (named == names.end())
            return fnd::makeError("velmor.script", 5, "key takes escape, backspace, return or ctrl+a");
        auto window = runner.driver().window();
        if (!window) return fnd::makeError("velmor.script", 5, "no window to press a key in");
        window->layoutIfNeeded();
        const auto left = render::deliverDesktopKey(*window, named->second);
        if (left == render::Key::Back) return runner.driver().goBack();
        return {};
    });
    // The photo screens over the screen on top, until the feed opens them itself.
    runner.addCommand("photo-host",
                      [](const harness::ScriptStep& step) { return openPhotoTestHost(step.argument); });
    runner.addCommand(kNowVerb,
                      [firstLine = first ? first->line : -1](const harness::ScriptStep& step) -> fnd::Status {
                          if (step.line == firstLine) return {};  // applied before the run
                          return fnd::makeError("velmor.script", 4, "now must be the script's first step");
                      });
    // The member leaves the app for another and comes back: the application's
    // resign/background and foreground/activation entries run.
    runner.addCommand("background", [&](const harness::ScriptStep&) -> fnd::Status {
        if (!launched) return fnd::makeError("velmor.script", 1, "launch first");
        ui::Application::shared().enterBackground();
        return {};
    });
    runner.addCommand("foreground", [&](const harness::ScriptStep&) -> fnd::Status {
        if (!launched) return fnd::makeError("velmor.script", 1, "launch first");
        ui::Application::shared().enterForeground();
        return {};
    });
    // A storyboard scene pushed where the app pushes its screens, for screens that no
    // route reaches yet ("scene User accountInfoView").
    runner.addCommand("scene", [](const harness::ScriptStep& step) -> fnd::Status {
        const auto space = step.argument.find(' ');
        if (space == std::string::npos)
            return fnd::makeError("velmor.script", 2, "expected: scene <storyboard> <scene>");
        auto board = ui::Storyboard::named(step.argument.substr(0, space));
        if (!board.ok()) return board.error();
        auto screen = board.value()->instantiateViewController(step.argument.substr(space + 1));
        if (!screen.ok()) return screen.error();
        if (!ui::Router::shared().pushViewController(screen.value(), true))
            return fnd::makeError("velmor.script", 3, "no navigation controller shows to push on");
        return {};
    });

    // The record composer as a screen of the app opens it once photos are picked ("compose feed 3":
    // the family timeline's post with the library's first three photos; "compose home 0").
    runner.addCommand("compose", [](const harness::ScriptStep& step) -> fnd::Status {
        const auto space = step.argument.find(' ');
        const std::string from = step.argument.substr(0, space);
        const int count = space == std::string::npos ? 0 : std::atoi(step.argument.c_str() + space + 1);
        composer::ComposerOpening opening;
        if (from == "feed") {
            opening.entry = composer::ComposerEntry::TimeLinePhotos;
        } else if (from == "home") {
            opening.entry =
                count > 0 ? composer::ComposerEntry::HomePhotos : composer::ComposerEntry::HomeFirstRecord;
        } else {
            return fnd::makeError("velmor.script", 2, "expected: compose feed|home <photos>");
        }
        if (auto library = media::PhotoLibrary::shared()) {
            const auto all = library->fetchAllAssets();
            for (int i = 0; i < count && static_cast<std::size_t>(i) < all.count(); ++i)
                opening.assets.emplace_back(all.object(static_cast<std::size_t>(i)));
        }
        auto nav = ui::Router::shared().currentNavigationController();
        if (!nav || !composer::openComposer(nav, opening))
            return fnd::makeError("velmor.script", 3, "no screen to open the composer on");
        return {};
    });

    if (options.moreSteps) options.moreSteps(runner);

    if (options.resumeAfterLine > 0) {
        auto& steps = script->steps;
        steps.erase(std::remove_if(steps.begin(), steps.end(),
                                   [&](const harness::ScriptStep& step) {
                                       return step.line <= options.resumeAfterLine;
                                   }),
                    steps.end());
    }
    auto status = runner.run(*script);
    if (launched) {
        ui::Application::shared().terminate();
        (void)pump.settle();
    }
    for (const auto& file : runner.written()) std::printf("velmor: wrote %s\n", file.c_str());
    if (ownHome) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    if (!status.ok()) {
        std::fprintf(stderr, "velmor: %s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
