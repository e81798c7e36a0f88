// The process entry: reads the settings file, starts the application and shows
// the phone screen in a desktop window. With --script it runs the steps of a
// script headless (see docs/ui.md, "Headless runs"); without a display (or with
// --screenshot) it runs a few seconds headless and writes the screen to a PNG.
//
//   velmor [--settings FILE] [--screenshot FILE] [--seconds N] [--launch-push JSON] [--key-input FILE]
// (--key-input: what Ctrl+L, Ctrl+P, Ctrl+B and Ctrl+R in the window read, in place of the terminal.)
//   velmor [--settings FILE] --script FILE [--out DIR] [--home DIR] [--now UNIX-SECONDS] [--journey]
// (--journey: the script is a journey, which may use only a member's own steps.)
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "AddressSpace.h"
#include "AppLauncher.h"
#include "ExitPaths.h"
#include "HeadlessRun.h"
#include "ProcessEnd.h"
#include "Reusable/Settings.h"
#include "UsageLogRun.h"
#include "driving/UiDriver.h"
#include "foundation/HomeLock.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "log/Log.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "render/Snapshots.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Screen.h"

namespace {

struct Arguments {
    std::string settings;
    std::string screenshot;
    std::string script;
    std::string out = ".";
    std::string home;
    std::string now;
    std::string launchPush;  // the payload of a notification that starts the application
    std::string keyInput;    // the file the window's link and push keys read, in place of the terminal
    double seconds = 3.0;
    bool journey = false;
    // Set by a script's `restart` step for the run that walks on (docs/ui.md, "Headless runs").
    int resumeAfter = 0;
    std::size_t requestsSeen = 0;
    bool removeHome = false;
    std::string unknown;
};

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        auto option = [&](const char* name) { return std::strcmp(argv[i], name) == 0 && i + 1 < argc; };
        if (option("--settings")) {
            a.settings = argv[++i];
        } else if (option("--screenshot")) {
            a.screenshot = argv[++i];
        } else if (option("--seconds")) {
            a.seconds = std::atof(argv[++i]);
        } else if (option("--script")) {
            a.script = argv[++i];
        } else if (option("--out")) {
            a.out = argv[++i];
        } else if (option("--home")) {
            a.home = argv[++i];
        } else if (option("--now")) {
            a.now = argv[++i];
        } else if (std::strcmp(argv[i], "--journey") == 0) {
            a.journey = true;
        } else if (option("--resume-after")) {
            a.resumeAfter = std::atoi(argv[++i]);
        } else if (option("--requests-seen")) {
            a.requestsSeen = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--remove-home") == 0) {
            a.removeHome = true;
        } else if (option("--launch-push")) {
            a.launchPush = argv[++i];
        } else if (option("--key-input")) {
            a.keyInput = argv[++i];
        } else if (a.unknown.empty()) {
            a.unknown = argv[i];
        }
    }
    return a;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "velmor: %s\n", message.c_str());
    return 1;
}

// Runs the main loop for `seconds` of real time, then writes the screen.
int headless(const std::shared_ptr<ui::Window>& window, const std::string& path, double seconds) {
    auto& loop = fnd::RunLoop::main();
    auto stop = fnd::Timer::scheduled(seconds, fnd::Timer::Repeat::Once, [&](fnd::Timer&) { loop.stop(); });
    loop.run();
    window->layoutIfNeeded();
    render::RenderOptions options;
    options.scale = ui::Screen::main().scale;
    if (auto status = render::writePng(*window, path, options); !status.ok())
        return fail(status.error().message);
    std::printf("velmor: wrote %s\n", path.c_str());
    return 0;
}

// The file named by --key-input, if any.
std::string& keyInputFile() {
    static std::string path;
    return path;
}

// What a link or push key enters: the text of the --key-input file, read afresh at each press
// (so it can be rewritten between presses), else a line asked for on the terminal. The desktop
// window has no text prompt of its own; a run without a terminal (started in the background)
// and without the file is told so rather than reading nothing.
fnd::Result<std::string> ask(const char* question) {
    if (const auto& path = keyInputFile(); !path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return fnd::makeError("velmor.keys", 1, "cannot read the key input file " + path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        return text;
    }
    if (!::isatty(STDIN_FILENO)) {
        return fnd::makeError("velmor.keys", 2,
                              "no terminal to ask on; start with --key-input FILE and put the link or "
                              "payload in FILE before pressing the key");
    }
    std::printf("%s", question);
    std::fflush(stdout);
    std::string answer;
    std::getline(std::cin, answer);
    return answer;
}

// The arguments the process was started with, for a start over from a notification.
std::vector<std::string>& startArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// The application is not running when the member taps a notification that launches it: the
// process ends as a phone ends an application, and starts again from the notification with
// the same settings and the same home.
fnd::Status relaunchFromPush(const std::string& payload) {
    if (auto parsed = AppLauncher::parsePayload(payload); !parsed.ok()) return parsed.error();
    std::vector<std::string> arguments;
    const auto& given = startArguments();
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--launch-push" && i + 1 < given.size()) {
            ++i;
            continue;
        }
        arguments.push_back(given[i]);
    }
    arguments.push_back("--launch-push");
    arguments.push_back(payload);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ui::Application::shared().terminate();
    VLOG_INFO("the program starts again from a notification");
    vlog::logger().flush();
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    return fnd::makeError("velmor.push", 3, std::string("cannot start again: ") + std::strerror(errno));
}

// Runs `use` on what the member entered for a key, or passes on why nothing was entered.
fnd::Status withInput(const char* question, const std::function<fnd::Status(const std::string&)>& use) {
    auto entered = ask(question);
    if (!entered.ok()) return entered.error();
    return use(entered.value());
}

void onDesktopKey(render::Key key) {
    fnd::Status status;
    switch (key) {
        case render::Key::Back:
            status = harness::UiDriver().goBack();
            break;
        case render::Key::OpenLink:
            status = withInput("link to open: ", AppLauncher::openLink);
            break;
        case render::Key::DeliverPush:
            status = withInput("push payload arriving in front (JSON object): ", AppLauncher::deliverPush);
            break;
        case render::Key::OpenPushFromBackground:
            status = withInput("push payload tapped in the background (JSON object): ",
                               AppLauncher::openPushFromBackground);
            break;
        case render::Key::LaunchFromPush:
            status = withInput("push payload that launches the app (JSON object): ", relaunchFromPush);
            break;
        default:
            return;
    }
    if (!status.ok()) std::fprintf(stderr, "velmor: %s\n", status.error().message.c_str());
}

int windowed(const std::shared_ptr<ui::Window>& window, render::DesktopWindow& desktop) {
    const auto end = render::runDesktopLoop(window, desktop, onDesktopKey);
    exitpaths::setGracefulEnd(nullptr);
    ui::Application::shared().terminate();
    switch (end) {
        case render::DesktopEnd::WindowClosed:
            exitpaths::ended("the window was closed");
            break;
        case render::DesktopEnd::Quit:
            exitpaths::ended("Ctrl+Q");
            break;
        case render::DesktopEnd::DisplayLost:
            exitpaths::ended("the display " + desktop.displayName() + " went away");
            break;
        case render::DesktopEnd::LoopStopped:
            exitpaths::ended("the main loop was stopped");
            break;
    }
    return 0;
}

}  // namespace

// A run that opens the desktop window: no script, no screenshot, and a display to open it on.
bool opensTheWindow(const Arguments& args) {
    return args.script.empty() && args.screenshot.empty() && args.unknown.empty() &&
           (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

static int run(int argc, char** argv, const Arguments& args) {
    startArguments().assign(argv, argv + argc);
    keyInputFile() = args.keyInput;
    if (!args.unknown.empty()) return fail("unknown or incomplete option " + args.unknown);
    // One program to a home, before anything is read from it or written to it (a script run
    // takes the home it runs in).
    if (args.script.empty()) {
        if (auto held = fnd::holdHomeForProcess(fnd::Paths::home()); !held.ok())
            return fail(held.error().message);
    }

    if (!args.settings.empty()) ::setenv("VELMOR_SETTINGS", args.settings.c_str(), 1);
    if (auto status = Settings::installFromEnvironment(); !status.ok()) {
        return fail("cannot read the settings: " + status.error().message);
    }

    // The photo browser draws over a still of the screen: the renderer makes it.
    render::installSnapshotRenderer();
    if (!args.script.empty()) {
        HeadlessRun::Options run;
        run.script = args.script;
        run.outputFolder = args.out;
        run.home = args.home;
        run.journey = args.journey;
        run.arguments = startArguments();
        run.resumeAfterLine = args.resumeAfter;
        run.requestsSeen = args.requestsSeen;
        run.removeHome = args.removeHome;
        if (!args.now.empty()) {
            run.now = HeadlessRun::parseUnixSeconds(args.now);
            if (!run.now) return fail("--now takes the Unix time in seconds");
        }
        return HeadlessRun::run(run);
    }

    UsageLogRun::install();
    auto window =
        args.launchPush.empty() ? AppLauncher::launch() : AppLauncher::launchFromPush(args.launchPush);
    if (!window.ok()) return fail(window.error().message);

    if (!args.screenshot.empty()) return headless(*window, args.screenshot, args.seconds);
    if (opensTheWindow(args)) {
        auto desktop = render::DesktopWindow::open(ui::Device::current().displayName(),
                                                   ui::Screen::main().bounds.size, ui::Screen::main().scale);
        if (desktop.ok()) {
            VLOG_INFO("the window is open on the display {}", (*desktop)->displayName());
            return windowed(*window, **desktop);
        }
        std::fprintf(stderr, "velmor: %s; running headless\n", desktop.error().message.c_str());
    }
    return headless(*window, "velmor.png", args.seconds);
}

int main(int argc, char** argv) {
    addressspace::reserveOnlyWhatIsUsed();
    if (const std::size_t limit = addressspace::limitBelowTheLeast()) {
        std::fprintf(stderr,
                     "velmor: the program ran out of memory: %zu MiB of address space, it needs %zu MiB\n",
                     limit >> 20, addressspace::kLeastAddressSpace >> 20);
        return 1;
    }
    const Arguments args = parse(argc, argv);
    (void)fnd::RunLoop::main();  // this thread is the main thread
    // In the window a signal asking the program to end ends it as a quit does: the main loop
    // stops and the application's end runs, also for a signal that comes during start-up, before
    // the loop runs. Set before the signal thread starts, so that no signal comes before it.
    if (opensTheWindow(args)) exitpaths::setGracefulEnd([] { fnd::RunLoop::main().requestStop(); });
    // Then, before any thread starts: every later way out leaves a line in the log.
    exitpaths::install();
    const int code = run(argc, argv, args);
    exitpaths::ended("exit code " + std::to_string(code));
    // Before any static object goes: nothing off the main thread runs on after this.
    processend::endBackgroundWork(code);
    return code;
}
