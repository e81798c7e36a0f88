// A screen that a route opens before its own screen exists: it is titled by the
// screen it stands for, shows that title in its middle (also where no bar shows it)
// and keeps the values the route gave it, so a route can be followed end to end.
// Main thread only.
#pragma once

#include <string>

#include "ui/Router.h"
#include "ui/ViewController.h"

class RouteScreen : public ui::ViewController {
public:
    RouteScreen(std::string screenName, ui::RouteParameters values);
    std::string className() const override { return screenName_; }

    const std::string& screenName() const { return screenName_; }
    const ui::RouteParameters& values() const { return values_; }

protected:
    void viewDidLoad() override;

private:
    std::string screenName_;
    ui::RouteParameters values_;
};
