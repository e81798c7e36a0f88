/*
 * Translates the table's scroll events into page state and effects, looking the page up anew for
 * each event and doing nothing once it is gone. A drag sets `dragging` and clears
 * `correctPosition`, and its end reverses both.
 */
#include "ViewControllers/BabyHome/BabyHomeDelegate.h"

#include "ViewControllers/BabyHome/BabyHomeHeaderView.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"

namespace {

std::shared_ptr<BabyHomeViewController> page(const BaseTableViewDelegate& d) {
    return std::dynamic_pointer_cast<BabyHomeViewController>(d.controller());
}

}  // namespace

void BabyHomeDelegate::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    auto screen = page(*this);
    if (!screen) return;
    screen->dragging = true;
    screen->correctPosition = false;
    screen->dismissKeyboard(true);
    if (screen->type() == 0) screen->setTextInputbarHidden(true, true);
}

void BabyHomeDelegate::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*willDecelerate*/) {
    auto screen = page(*this);
    if (!screen) return;
    // The footer hears only of the page's own table, not of another scroll view that shares this
    // delegate.
    if (screen->tableViewAs()->view().get() == &scrollView)
        if (auto footer = screen->loadmoreControl()) footer->scrollViewDidEndDragging(scrollView);
    screen->correctPosition = true;
    screen->dragging = false;
}

void BabyHomeDelegate::scrollViewDidScroll(ui::ScrollView& scrollView) {
    auto screen = page(*this);
    if (!screen || !screen->isInView()) return;
    if (screen->tableViewAs()->view().get() == &scrollView && !screen->scrollToRow())
        if (auto footer = screen->loadmoreControl()) footer->scrollViewDidScroll(scrollView);
    // The detail mode stops here, after the footer has had its turn; the header and the page's own
    // scroll effects belong to the other mode.
    if (screen->type() == 1) return;
    if (auto header = screen->babyHomeHeader())
        header->layoutThemeHeaderViewForScrollViewOffset(scrollView.contentOffset());
    screen->applyScroll(scrollView.contentOffset().y);
}
