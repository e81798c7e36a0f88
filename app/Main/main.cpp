// The process entry: reads the settings file, starts the application and shows
// the phone screen in a desktop window. With --script it runs the steps of a
// script headless (see docs/ui.md, "Headless runs"); without a display (or with
// --screenshot) it runs a few seconds headless and writes the screen to a PNG.
//
//   velmor [--settings FILE] [--screenshot FILE] [--seconds N]
//   velmor [--settings FILE] --script FILE [--out DIR] [--home DIR]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "AppLauncher.h"
#include "HeadlessRun.h"
#include "Reusable/Settings.h"
#include "driving/UiDriver.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace {

struct Arguments {
    std::string settings;
    std::string screenshot;
    std::string script;
    std::string out = ".";
    std::string home;
    double seconds = 3.0;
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

// Asks on the terminal: the desktop window has no text prompt of its own.
std::string ask(const char* question) {
    std::printf("%s", question);
    std::fflush(stdout);
    std::string answer;
    std::getline(std::cin, answer);
    return answer;
}

void onDesktopKey(render::Key key) {
    fnd::Status status;
    switch (key) {
        case render::Key::Back:
            status = harness::UiDriver().goBack();
            break;
        case render::Key::OpenLink:
            status = AppLauncher::openLink(ask("link to open: "));
            break;
        case render::Key::DeliverPush:
            status = AppLauncher::deliverPush(ask("push payload (JSON object): "));
            break;
        default:
            return;
    }
    if (!status.ok()) std::fprintf(stderr, "velmor: %s\n", status.error().message.c_str());
}

int windowed(const std::shared_ptr<ui::Window>& window, render::DesktopWindow& desktop) {
    render::runDesktopLoop(window, desktop, onDesktopKey);
    ui::Application::shared().terminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    if (!args.unknown.empty()) return fail("unknown or incomplete option " + args.unknown);
    (void)fnd::RunLoop::main();  // this thread is the main thread

    if (!args.settings.empty()) ::setenv("VELMOR_SETTINGS", args.settings.c_str(), 1);
    if (auto status = Settings::installFromEnvironment(); !status.ok()) {
        return fail("cannot read the settings: " + status.error().message);
    }

    if (!args.script.empty()) return HeadlessRun::run({args.script, args.out, args.home});

    auto window = AppLauncher::launch();
    if (!window.ok()) return fail(window.error().message);

    if (!args.screenshot.empty()) return headless(*window, args.screenshot, args.seconds);
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (hasDisplay) {
        auto desktop =
            render::DesktopWindow::open("Velmor", ui::Screen::main().bounds.size, ui::Screen::main().scale);
        if (desktop.ok()) return windowed(*window, **desktop);
        std::fprintf(stderr, "velmor: %s; running headless\n", desktop.error().message.c_str());
    }
    return headless(*window, "velmor.png", args.seconds);
}
