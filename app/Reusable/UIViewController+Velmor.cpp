/*
 * Finds the controller on show by going from the shell's tab bar to its selected tab, and from
 * there to a navigation controller.
 */
#include "Reusable/AppShellHooks.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ui/TabBarController.h"

ui::ViewControllerPtr findBestViewController(const ui::ViewControllerPtr& controller) {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
        // With no tab selected, the tab controller itself is the answer.
        if (auto selected = tabs->selectedViewController()) return selected;
    }
    return controller;
}

ui::ViewControllerPtr currentViewController() {
    auto tabs = AppShellHooks::current().tabBarController();
    if (!tabs) return nullptr;
    return findBestViewController(tabs);
}

std::shared_ptr<ui::NavigationController> curNavController() {
    auto visible = currentViewController();
    if (!visible) return nullptr;
    // The selected tab may itself be a navigation controller, so that is tested before asking for
    // the one that holds it.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(visible)) return navigation;
    return visible->navigationController();
}
