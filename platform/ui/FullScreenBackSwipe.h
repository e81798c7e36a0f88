// The back swipe from anywhere on a navigation controller's view: a pan to the
// right that pops the top controller (animated) when it ends past a third of
// the view's width or flicked fast enough. It begins only while the
// controller's interactivePopGestureEnabled is on and there is something to
// pop; the recogniser's own enabled flag turns it off as well. Main thread only.
#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"

namespace ui {

class FullScreenBackSwipe : public PanGestureRecognizer {
public:
    // Attaches a back swipe to the controller's view and returns it.
    static std::shared_ptr<FullScreenBackSwipe> install(
        const std::shared_ptr<NavigationController>& navigation);
    std::string className() const override { return "FullScreenBackSwipe"; }

    std::shared_ptr<NavigationController> navigationController() const { return navigation_.lock(); }
    double completionFraction = 1.0 / 3;  // of the view's width
    double completionVelocity = 500;      // points per second to the right

protected:
    bool canBegin() override;

private:
    void finish();
    std::weak_ptr<NavigationController> navigation_;
};

}  // namespace ui
