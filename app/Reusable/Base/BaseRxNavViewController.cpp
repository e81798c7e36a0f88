/*
 * Waking pushes the initial screen of a linked storyboard, and appearing hands the container to
 * one process-wide callback. The callback has to be installed before a container appears, because
 * an appearance without it is not replayed later.
 */
#include "Reusable/Base/BaseRxNavViewController.h"

#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/Storyboard.h"

namespace {

std::function<void(const ui::ViewControllerPtr&)>& sink() {
    static std::function<void(const ui::ViewControllerPtr&)> s;
    static const bool registered = [] {
        fnd::registerTestingReset("BaseRxNavViewController", [] { sink() = nullptr; });
        return true;
    }();
    (void)registered;
    return s;
}

}  // namespace

void BaseRxNavViewController::setRootControllerSink(std::function<void(const ui::ViewControllerPtr&)> s) {
    sink() = std::move(s);
}

void BaseRxNavViewController::awakeFromNib() {
    ui::NavigationController::awakeFromNib();
    // A missing or empty name means a container with nothing linked, so it returns without
    // logging.
    if (!linkStoryboardByName || linkStoryboardByName->empty()) return;
    auto storyboard = ui::Storyboard::named(*linkStoryboardByName);
    if (!storyboard) {
        VLOG_ERROR("linked storyboard {} missing: {}", *linkStoryboardByName, storyboard.error().message);
        return;
    }
    auto first = (*storyboard)->instantiateInitialViewController();
    if (!first || !*first) return;
    pushViewController(*first, true);
}

void BaseRxNavViewController::viewWillAppear(bool animated) {
    ui::NavigationController::viewWillAppear(animated);
    // shared_from_this needs the container to be owned by a shared_ptr already.
    if (sink()) sink()(shared_from_this());
}
