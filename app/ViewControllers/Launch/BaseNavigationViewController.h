// A navigation container whose first screen lives in another storyboard, named by
// `linkStoryboardByName`: that storyboard's initial screen goes to the bottom of
// the stack when the view loads, beneath what the container already holds.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/NavigationController.h"

class BaseNavigationViewController : public ui::NavigationController {
public:
    std::string className() const override { return "BaseNavigationViewController"; }

    std::optional<std::string> linkStoryboardByName;

protected:
    void viewDidLoad() override;
};
