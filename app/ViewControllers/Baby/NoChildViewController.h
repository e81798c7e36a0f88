// What stands in for a child feature when there is no child (the home tab's publish
// menu) or no relative to act on (a child page's reminder): two ways on, add a child
// or invite relatives. Its view comes from the nib "NoChildViewController". No list,
// no request, no usage event. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Base/BaseViewController.h"
#include "ui/Control.h"

inline constexpr const char* kNoChildViewControllerNib = "NoChildViewController";

class NoChildViewController : public BaseViewController {
public:
    NoChildViewController() : BaseViewController(kNoChildViewControllerNib) {}
    std::string className() const override { return "NoChildViewController"; }

    void viewDidLoad() override;
    // The content whose top the constraint places (64 under a translucent bar, else 0).
    std::shared_ptr<ui::View> viewTopConstraint() const { return viewTopConstraint_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

    virtual void addBaby(ui::Control& sender);
    virtual void inviteFimaly(ui::Control& sender);

private:
    std::weak_ptr<ui::View> viewTopConstraint_;
};

void registerNoChildViewControllerNib();
