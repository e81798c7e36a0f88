/*
 * Turns the feed list's scroll events into footer, spinner and comment bar updates. Each of the
 * three handlers first asks feedScreen for the screen and does nothing without it. Scrolling
 * passes the result of spinnerPlacement to followPull, and lifting the finger calls endPull.
 */
#include "ViewControllers/TimeLine/TimeLineViewDelegate.h"

#include <cmath>

#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ui/Application.h"

namespace timeline {

double restingSpinnerCenterY(double viewTop) {
    return 40 - viewTop;
}

// With a 20 point status bar and viewTop 0, an offset of -64 gives v = 64 + 40 - 64 = 40, the
// resting centre. At -130, v is 106, so the centre stops at 100 and startRefreshing is set. With
// viewTop 64, an offset of 0 gives 40 - 64 = -24, equal to restingSpinnerCenterY(64).
std::optional<SpinnerPlacement> spinnerPlacement(double offsetY, double statusBarHeight, double viewTop) {
    // The offset the list would have under a translucent bar.
    const double y = offsetY - viewTop;
    if (y >= 0) return std::nullopt;
    SpinnerPlacement p;
    const double v = std::fabs(y) + 40 - (statusBarHeight + 44);
    p.startRefreshing = v > 100;
    p.centerY = (p.startRefreshing ? 100 : v) - viewTop;
    p.rotation = y / 10;
    return p;
}

}  // namespace timeline

namespace {

std::shared_ptr<TimeLineViewController> feedScreen(const BaseTableViewDelegate& d,
                                                   ui::ScrollView& scrollView) {
    auto screen = std::dynamic_pointer_cast<TimeLineViewController>(d.controller());
    // Null also for a scroll view other than the screen's own table.
    if (!screen || screen->tableViewAs()->view().get() != &scrollView) return nullptr;
    return screen;
}

}  // namespace

void TimeLineViewDelegate::scrollViewDidScroll(ui::ScrollView& scrollView) {
    auto screen = feedScreen(*this, scrollView);
    if (!screen) return;
    if (auto footer = screen->loadmoreControl()) footer->scrollViewDidScroll(scrollView);
    auto placement = timeline::spinnerPlacement(
        scrollView.contentOffset().y, ui::Application::shared().statusBarHeight(), screen->viewTop());
    if (!placement) return;
    screen->followPull(*placement);
}

void TimeLineViewDelegate::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*willDecelerate*/) {
    auto screen = feedScreen(*this, scrollView);
    if (!screen) return;
    if (auto footer = screen->loadmoreControl()) footer->scrollViewDidEndDragging(scrollView);
    screen->endPull();
}

void TimeLineViewDelegate::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    auto screen = feedScreen(*this, scrollView);
    if (!screen) return;
    screen->closeCommentInput(true);
    fnd::NotificationCenter::defaultCenter().post(kTimeLineScrollDragging);
}
