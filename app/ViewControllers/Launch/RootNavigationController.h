// The launch stack's container (the launch screen, then the first-run guide):
// its bar shows no hairline underneath. Main thread only.
#pragma once

#include "ui/NavigationController.h"

class RootNavigationController : public ui::NavigationController {
public:
    std::string className() const override { return "RootNavigationController"; }

protected:
    void viewDidLoad() override;
};
