// Finding the screen visible under the application delegate's tab bar controller,
// and the navigation controller on which a screen can be pushed from outside any
// screen. Found anew at each call; presented screens are not followed. Main thread.
#pragma once

#include <memory>

#include "ui/NavigationController.h"
#include "ui/ViewController.h"

// From a tab bar controller to its selected controller, and no further; a tab bar
// controller without controllers is itself the result.
[[nodiscard]] ui::ViewControllerPtr findBestViewController(const ui::ViewControllerPtr& controller);
// None when the application delegate has no tab bar controller.
[[nodiscard]] ui::ViewControllerPtr currentViewController();
// The visible screen when it is a navigation controller, else its navigation controller.
[[nodiscard]] std::shared_ptr<ui::NavigationController> curNavController();
