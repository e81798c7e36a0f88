#include "ui/BackHandler.h"

#include <memory>

#include "ui/Router.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {
namespace {

// Front to back: the last subview is drawn over the ones before it.
BackHandler* frontmostHandler(View& view) {
    if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
    const auto subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto* found = frontmostHandler(**it)) return found;
    }
    return dynamic_cast<BackHandler*>(&view);
}

}  // namespace

std::shared_ptr<ViewController> frontScreen(Window& window) {
    return Router::topMostViewController(window.rootViewController());
}

bool offerBack(Window& window) {
    auto top = window.topmostViewController();
    if (!top || !top->isViewLoaded()) return false;
    auto root = top->view();
    if (!root || root->window().get() != &window) return false;
    auto offer = [](View& view) {
        auto* handler = frontmostHandler(view);
        if (!handler) return false;
        auto keep = dynamic_cast<View*>(handler) ? dynamic_cast<View*>(handler)->shared_from_this() : nullptr;
        return handler->handleBack();
    };
    // A view laid on the window itself over that screen (a first-use overlay) stands in front
    // of everything the screen holds: the front-most such view is offered the back first.
    if (root->superview().get() == &window) {
        const auto laid = window.subviews();
        for (auto it = laid.rbegin(); it != laid.rend() && *it != root; ++it) {
            if (offer(**it)) return true;
        }
    }
    if (offer(*root)) return true;
    // The screen in front answers the back its own way when it claims it.
    auto screen = frontScreen(window);
    auto* claim = dynamic_cast<BackHandler*>(screen.get());
    return claim && claim->handleBack();
}

}  // namespace ui
