// The plain base screen: a view controller without state whose lifecycle operations
// only pass on to the platform's. Main thread only.
#pragma once

#include "ui/ViewController.h"

class BaseViewController : public ui::ViewController {
public:
    BaseViewController() = default;
    explicit BaseViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}
    std::string className() const override { return "BaseViewController"; }
    void viewDidLoad() override { ui::ViewController::viewDidLoad(); }
    virtual void didReceiveMemoryWarning() {}
};
