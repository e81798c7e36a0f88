// The container of the four main screens (home, "排行榜", discover, my). Loading it
// makes it the application delegate's tab bar controller and shows the status bar
// again. Main thread only.
#pragma once

#include "ui/TabBarController.h"

class TabBarViewController : public ui::TabBarController {
public:
    TabBarViewController();
    std::string className() const override { return "TabBarViewController"; }

    bool isNeed = false;

    // Builds the four tabs in their fixed order.
    static std::shared_ptr<TabBarViewController> makeWithTabs();

protected:
    void viewDidLoad() override;
};

// Registers the "TabBar" storyboard and the "Main" storyboard's launch and guide scenes.
void registerShellStoryboards();
