#include "HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "AppLauncher.h"
#include "driving/MainLoopPump.h"
#include "driving/ScriptRunner.h"
#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "ui/Application.h"
#include "ui/Router.h"

namespace {

// Every run's clock starts at the same date, so dates on screen are the same run to run.
std::shared_ptr<fnd::VirtualClock> installVirtualClock() {
    auto clock = std::make_shared<fnd::VirtualClock>();
    fnd::Clock::install(clock);
    return clock;
}

std::filesystem::path freshHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmor-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

int HeadlessRun::run(const Options& options) {
    auto script = harness::Script::load(options.script);
    if (!script.ok()) {
        std::fprintf(stderr, "velmor: %s\n", script.error().message.c_str());
        return 2;
    }

    const bool ownHome = options.home.empty();
    const std::filesystem::path home = ownHome ? freshHome() : options.home;
    if (home.empty()) {
        std::fprintf(stderr, "velmor: cannot make a home folder for the run\n");
        return 2;
    }
    fnd::Paths::setHome(home);
    auto clock = installVirtualClock();

    harness::MainLoopPump pump(clock);
    harness::ScriptRunner runner(pump, options.outputFolder);
    bool launched = false;
    runner.addCommand(
        "launch",
        [&](const harness::ScriptStep&) -> fnd::Status {
            if (launched) return fnd::makeError("velmor.script", 1, "the application is already launched");
            auto window = AppLauncher::launch();
            if (!window.ok()) return window.error();
            launched = true;
            return {};
        },
        harness::ScriptRunner::After::LeaveUnanswered);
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
    runner.addCommand("back", [&](const harness::ScriptStep&) { return runner.driver().goBack(); });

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
