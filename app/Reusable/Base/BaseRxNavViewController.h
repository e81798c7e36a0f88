// A navigation container placed in storyboards: when it wakes it pushes the initial
// screen of the storyboard named by `linkStoryboardByName`, and each time it is
// about to appear it becomes the application's root controller. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/NavigationController.h"

class BaseRxNavViewController : public ui::NavigationController {
public:
    std::string className() const override { return "BaseRxNavViewController"; }

    std::optional<std::string> linkStoryboardByName;  // set by the storyboard that makes the container

    void awakeFromNib() override;
    void viewWillAppear(bool animated) override;

    // Where `rootController` of the application delegate is kept (installed by the
    // application delegate; the last container that appeared wins).
    static void setRootControllerSink(std::function<void(const ui::ViewControllerPtr&)> sink);
};
