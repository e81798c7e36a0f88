// A showcase of the platform layer until the application itself is built:
// the tab bar and navigation containers, text in the bundled fonts, an alert
// and the HUD, in a desktop window or as a headless screenshot.
//
//   velmor-demo                      opens a window (falls back to a screenshot)
//   velmor-demo --screenshot out.png draws one frame and exits
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/RunLoop.h"
#include "log/Log.h"
#include "render/DesktopWindow.h"
#include "render/Renderer.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Hud.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// Builds a four-tab sample interface and shows it either as a PNG or in a desktop window. The main
// function reads the arguments, lets buildShowcase put the window together, then passes it to
// screenshot or to the desktop loop. Both routes use the same window object, and a desktop window
// that cannot be opened leads back to screenshot. The process exit code is 1 when the picture
// cannot be written, otherwise 0.
std::shared_ptr<ui::Window> buildShowcase() {
    auto window = ui::make<ui::Window>();
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<ui::ViewControllerPtr> stacks;
    for (const char* title : {"首页", "排行榜", "发现", "我的"}) {
        auto screen = std::make_shared<ui::ViewController>();
        screen->setTitle(title);
        auto nav = ui::NavigationController::withRoot(screen);
        nav->tabBarItem().title = title;
        stacks.push_back(nav);
    }
    tabs->setViewControllers(stacks);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();

    // Every entry of stacks came from NavigationController::withRoot, so this cast succeeds; index
    // 0 is the first title in the list above.
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(stacks[0])->topViewController();
    auto view = home->view();
    view->setBackgroundColor(gfx::Color::fromHex("f4f4f4"));
    auto intro = ui::make<ui::Label>(gfx::Rect{20, 84, 335, 120});
    intro->setNumberOfLines(0);
    intro->setText(
        "宝宝成长记录 — the platform layer: run loop, timers, views, controllers, navigation, "
        "alerts and the HUD, drawn with Cairo and Pango.");
    view->addSubview(intro);

    // The label ends at y 84 + 120 = 204, so starting at 220 leaves a gap of 16. Both span x 20 to
    // 355.
    auto button = ui::make<ui::Button>(gfx::Rect{20, 220, 335, 44}, ui::ButtonType::System);
    button->setTitle("显示提示");
    button->setTitleColor(gfx::Color::white());
    button->setBackgroundColor(gfx::Color::fromHex("ff7f7f"));
    button->layer().cornerRadius = 6;
    button->setAccessibilityIdentifier("demo.alert");
    // The button's action is stored inside the view tree. Holding the tab controller or window
    // strongly there would let the tree keep itself alive, so the action holds weak pointers and
    // does nothing once they have expired.
    std::weak_ptr<ui::TabBarController> weakTabs = tabs;
    std::weak_ptr<ui::Window> weakWindow = window;
    button->addAction(
        [weakTabs, weakWindow](ui::Control&) {
            auto t = weakTabs.lock();
            if (!t) return;
            auto alert =
                ui::AlertController::make("发现新版本 1.2.4", "修复了一些问题", ui::AlertStyle::Alert);
            alert->addAction({"稍后再说", ui::AlertActionStyle::Cancel, nullptr});
            alert->addAction(
                {"立即去更新", ui::AlertActionStyle::Default, [weakWindow](const ui::AlertAction&) {
                     if (auto w = weakWindow.lock()) ui::Hud::flash(w, "已是最新版本", 1.5);
                 }});
            t->present(alert, true, nullptr);
        },
        ui::ControlEvent::TouchUpInside);
    view->addSubview(button);
    return window;
}

// Queued run loop work goes first because it may still change views; layout then settles the
// frames before the picture is drawn.
int screenshot(const std::shared_ptr<ui::Window>& window, const std::string& path) {
    fnd::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    auto status = render::writePng(*window, path);
    if (!status.ok()) {
        std::fprintf(stderr, "velmor-demo: %s\n", status.error().message.c_str());
        return 1;
    }
    std::printf("velmor-demo: wrote %s\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    vlog::Options logging;
    logging.level = vlog::Level::Info;
    vlog::setup(logging);
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        // The extra increment consumes the path, so it is not read as an option. A trailing
        // --screenshot without a path is ignored and the window opens; if the option is repeated,
        // the last path wins.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[++i];
    }
    (void)fnd::RunLoop::main();  // this thread is the main thread
    auto window = buildShowcase();
    if (!shot.empty()) return screenshot(window, shot);

    const auto size = ui::Screen::main().bounds.size;
    auto desktop = render::DesktopWindow::open("Velmor", size, ui::Screen::main().scale);
    if (!desktop.ok()) {
        std::fprintf(stderr, "velmor-demo: %s; writing a screenshot instead\n",
                     desktop.error().message.c_str());
        // The fallback picture has a fixed name relative to the working directory, and its result
        // becomes the exit code.
        return screenshot(window, "velmor-demo.png");
    }
    render::runDesktopLoop(window, **desktop);
    return 0;
}
