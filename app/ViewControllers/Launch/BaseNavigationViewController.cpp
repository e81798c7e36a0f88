#include "ViewControllers/Launch/BaseNavigationViewController.h"

#include <cstdlib>

#include "log/Log.h"
#include "ui/Storyboard.h"

void BaseNavigationViewController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    if (!linkStoryboardByName) return;
    auto board = ui::Storyboard::named(*linkStoryboardByName);
    auto first = board.ok() ? board.value()->instantiateInitialViewController()
                            : fnd::Result<ui::ViewControllerPtr>(board.error());
    if (!first.ok()) {
        // A storyboard that the package does not hold is a build fault, not a state to run on.
        VLOG_ERROR("linked storyboard {}: {}", *linkStoryboardByName, first.error().message);
        std::abort();
    }
    auto stack = viewControllers();
    stack.insert(stack.begin(), first.value());
    setViewControllers(std::move(stack), false);
}
