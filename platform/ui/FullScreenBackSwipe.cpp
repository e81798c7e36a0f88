/*
 * Pops the top controller when a rightward pan ends far or fast enough; install ties the pan's end
 * to finish, and canBegin decides whether it may start.
 */
#include "ui/FullScreenBackSwipe.h"

#include <cmath>

namespace ui {

std::shared_ptr<FullScreenBackSwipe> FullScreenBackSwipe::install(
    const std::shared_ptr<NavigationController>& nav) {
    auto swipe = std::make_shared<FullScreenBackSwipe>();
    if (!nav) return swipe;
    swipe->navigation_ = nav;
    // Captures nothing: a shared_ptr held here would keep the recogniser alive through its own
    // action.
    swipe->addAction([](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) static_cast<FullScreenBackSwipe&>(g).finish();
    });
    addGestureRecognizer(*nav->view(), swipe);
    return swipe;
}

bool FullScreenBackSwipe::canBegin() {
    auto nav = navigation_.lock();
    if (!nav || !nav->interactivePopGestureEnabled || nav->viewControllers().size() < 2) return false;
    Point t = translationInView();
    return t.x > 0 && std::fabs(t.x) >= std::fabs(t.y);
}

void FullScreenBackSwipe::finish() {
    auto nav = navigation_.lock();
    if (!nav) return;
    double width = nav->view()->bounds().size.width;
    Point t = translationInView();
    // At a width of 390 the default fraction needs about 130 points.
    if (t.x >= width * completionFraction || velocityInView().x >= completionVelocity)
        nav->performInteractivePop();
}

}  // namespace ui
