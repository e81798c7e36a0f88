/*
 * Holds the refreshing flag and tells the attached scroll view on each change of it, so that the
 * view can update its inset.
 */
#include "ui/RefreshControl.h"

#include "ui/ScrollView.h"

namespace ui {

RefreshControl::RefreshControl() : Control(Rect(0, -kHeight, 0, kHeight)) {}

void RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView) {
    scrollView_ = scrollView;
    setFrame(Rect(0, -kHeight, scrollView ? scrollView->bounds().size.width : 0, kHeight));
}

void RefreshControl::setRefreshing(bool refreshing) {
    if (refreshing_ == refreshing) return;
    refreshing_ = refreshing;
    if (auto sv = scrollView()) sv->refreshInsetChanged();
}

void RefreshControl::beginRefreshing() {
    setRefreshing(true);
}

void RefreshControl::endRefreshing() {
    setRefreshing(false);
}

void RefreshControl::pulled(double distance) {
    if (refreshing_ || !isEnabled() || distance < kPullThreshold) return;
    // Set before the action is sent, so a handler that calls endRefreshing at once finds the flag
    // on and clears it.
    setRefreshing(true);
    sendActions(ControlEvent::ValueChanged);
}

}  // namespace ui
