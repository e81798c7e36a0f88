// The process entry: reads the settings file, makes the window from the "Main"
// storyboard, starts the application with AppDelegate, and shows the phone
// screen in a desktop window; without a display (or with --screenshot) it runs
// headless for a few seconds and writes what the screen shows to a PNG.
//
//   velmor [--settings FILE] [--screenshot FILE] [--seconds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AppDelegate.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Settings.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

struct Arguments {
    std::string settings;
    std::string screenshot;
    double seconds = 3.0;
};

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            a.settings = argv[++i];
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            a.screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            a.seconds = std::atof(argv[++i]);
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
    if (auto status = render::writePng(*window, path); !status.ok()) return fail(status.error().message);
    std::printf("velmor: wrote %s\n", path.c_str());
    return 0;
}

int windowed(const std::shared_ptr<ui::Window>& window, render::DesktopWindow& desktop) {
    render::runDesktopLoop(window, desktop);
    ui::Application::shared().terminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    (void)fnd::RunLoop::main();  // this thread is the main thread

    if (!args.settings.empty()) ::setenv("VELMOR_SETTINGS", args.settings.c_str(), 1);
    if (auto status = Settings::installFromEnvironment(); !status.ok()) {
        return fail("cannot read the settings: " + status.error().message);
    }

    // Named images come from the app's resource folder ($VELMOR_RESOURCES, else the build's).
    MainBundle::install(MainBundle::resourceFolder());

    // As the platform does before launch: the window and its first controller from "Main".
    registerShellStoryboards();
    auto main = ui::Storyboard::named("Main");
    if (!main.ok()) return fail(main.error().message);
    auto first = (*main)->instantiateInitialViewController();
    if (!first.ok()) return fail(first.error().message);

    auto delegate = std::make_shared<AppDelegate>();
    auto& application = ui::Application::shared();
    application.setDelegate(delegate);
    auto window = std::make_shared<ui::Window>();
    delegate->window = window;
    window->setRootViewController(first.value());
    window->makeKeyAndVisible();
    application.launch();

    if (!args.screenshot.empty()) return headless(window, args.screenshot, args.seconds);
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (hasDisplay) {
        auto desktop =
            render::DesktopWindow::open("Velmor", ui::Screen::main().bounds.size, ui::Screen::main().scale);
        if (desktop.ok()) return windowed(window, **desktop);
        std::fprintf(stderr, "velmor: %s; running headless\n", desktop.error().message.c_str());
    }
    return headless(window, "velmor.png", args.seconds);
}
